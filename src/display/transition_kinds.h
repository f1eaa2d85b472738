// The changes that bring a picture in over several turns.
#pragma once

#include <memory>

#include "display/transition.h"

// Wipes the picture in from the left, one column a turn, over what slot 1 shows.
std::unique_ptr<Transition> MakeWipeInRight();

// Fades from the picture on show to the new one in kFadeTurns turns.
std::unique_ptr<Transition> MakeCrossFade();

// The turns of a cross-fade: about a second at the default pace, the wipe's one step a turn.
constexpr int kFadeTurns = 64;
