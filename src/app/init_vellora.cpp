#include "app/vellora.h"

void InitVellora() {}
