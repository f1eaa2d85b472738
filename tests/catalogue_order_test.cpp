// Display order: name order, random order and the picture position they leave.
#include <gtest/gtest.h>

#include <ctime>
#include <numeric>

#include "catalogue/display_order.h"
#include "catalogue_fixture.h"

namespace {

using cattest::Sorted;

// Fills the picture list with heap copies of the given paths.
void SetPictures(const std::vector<std::string>& paths) {
    VINFO* lpVInfo = GetVInfo();
    int nCount = static_cast<int>(paths.size());
    if (nCount > 0) {
        // In a void helper a failed ASSERT returns from the helper only; the calling test goes on.
        ASSERT_EQ(CreateFileNameBuffer(lpVInfo->lpPictureList, nCount), 1);
    }
    for (int i = 0; i < nCount; ++i) lpVInfo->lpPictureList[i] = strdup(paths[i].c_str());
    lpVInfo->nPictureCount = nCount;
}

// Unlike SetPictures, this asks for a buffer even when there are no paths.
void SetSounds(const std::vector<std::string>& paths) {
    VINFO* lpVInfo = GetVInfo();
    int nCount = static_cast<int>(paths.size());
    ASSERT_EQ(CreateFileNameBuffer(lpVInfo->lpSoundList, nCount), 1);
    for (int i = 0; i < nCount; ++i) lpVInfo->lpSoundList[i] = strdup(paths[i].c_str());
    lpVInfo->nSoundCount = nCount;
}

std::vector<std::string> SoundList() {
    const VINFO* lpVInfo = GetVInfo();
    return std::vector<std::string>(lpVInfo->lpSoundList,
                                    lpVInfo->lpSoundList + lpVInfo->nSoundCount);
}

// CompareFileName takes pointers to the char* entries, as a sort over an array of char* passes
// them; this wrapper lets the tests pass plain strings.
int Compare(const char* a, const char* b) {
    return CompareFileName(&a, &b);
}

class CatalogueOrder : public cattest::CatalogueTest {};

// The pairs fit one byte order: capitals compare as small letters and the '/' sorts where a
// backslash would. So space, '.' and digits come before it, and '_' and the letters after it. A
// name that is a prefix of another comes first, and bytes above 0x7F sort after ASCII.
TEST(CatalogueNameOrder, ComparesAsTheBackslashSeparatedNamesDid) {
    const struct {
        const char* before;
        const char* after;
    } pairs[] = {
        {"/p/A.jpg", "/p/b.jpg"},
        {"/p/b.jpg", "/p/C.jpg"},
        {"/p/a b.jpg", "/p/a/x.jpg"},  // space before the separator
        {"/p/a.jpg", "/p/a/x.jpg"},    // dot before the separator
        {"/p/a1.jpg", "/p/a/x.jpg"},   // digits before the separator
        {"/p/_x.jpg", "/p/a.jpg"},     // underscore below the small letters
        {"/p/a/x.jpg", "/p/a_b.jpg"},  // the separator before the underscore
        {"/p/a/x.jpg", "/p/ab.jpg"},
        {"/p/_.jpg", "/p/Z.jpg"},  // capitals compare as small letters, above '_'
        {"/p/a", "/p/a.jpg"},      // the shorter text first
        {"/p/z.jpg", "/p/é.jpg"},  // bytes above 0x7F unsigned, after ASCII
    };
    for (const auto& p : pairs) {
        EXPECT_LT(Compare(p.before, p.after), 0) << p.before << " < " << p.after;
        EXPECT_GT(Compare(p.after, p.before), 0) << p.after << " > " << p.before;
    }
    // Names that differ only in ASCII case compare equal.
    EXPECT_EQ(Compare("/P/A.JPG", "/p/a.jpg"), 0);
}

TEST_F(CatalogueOrder, SortsBothListsInNameOrder) {
    const std::vector<std::string> sorted = {"/p/A.jpg",   "/p/a b.jpg", "/p/a.jpg", "/p/a1.jpg",
                                             "/p/a/x.jpg", "/p/a_b.jpg", "/p/b.jpg", "/p/C.jpg"};
    std::vector<std::string> mixed = {"/p/a/x.jpg", "/p/C.jpg", "/p/a_b.jpg", "/p/a1.jpg",
                                      "/p/b.jpg",   "/p/a.jpg", "/p/A.jpg",   "/p/a b.jpg"};
    // "/p/A.jpg" and "/p/a.jpg" compare equal; leave only one of them for a stable answer.
    mixed.erase(mixed.begin() + 6);
    std::vector<std::string> expected = sorted;
    expected.erase(expected.begin());
    SetPictures(mixed);
    SetSounds(mixed);
    SortPictureList();
    SortSoundList();
    EXPECT_EQ(PictureList(), expected);
    EXPECT_EQ(SoundList(), expected);
}

// Order 0 sorts and resets the position to -1. Order 1 keeps the stored position, even 57 with
// only 4 entries. Order 2 shuffles, so that row is compared sorted, and resets the position.
// Orders 5 and -1 sort and keep the position.
TEST_F(CatalogueOrder, StartUpOrderAndPosition) {
    const std::vector<std::string> names = {"/p/c.jpg", "/p/a.jpg", "/p/d.jpg", "/p/b.jpg"};
    const std::vector<std::string> byName = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    const struct {
        int nOrder;
        int nStoredPos;
        int nExpectedPos;
        bool bSorted;
    } rows[] = {
        {0, 2, -1, true},  {1, 2, 2, true}, {1, -1, -1, true}, {1, 57, 57, true},
        {2, 2, -1, false}, {5, 3, 3, true}, {-1, 1, 1, true},
    };
    for (const auto& row : rows) {
        // This frees the previous row's list, so SetPictures starts from an empty one.
        ReleaseVInfo();
        SetPictures(names);
        GetVInfo()->nDisplayOrder = row.nOrder;
        GetVInfo()->nPicturePos = row.nStoredPos;
        ApplyPictureOrder();
        EXPECT_EQ(GetVInfo()->nPicturePos, row.nExpectedPos) << "order " << row.nOrder;
        if (row.bSorted) {
            EXPECT_EQ(PictureList(), byName) << "order " << row.nOrder;
        } else {
            EXPECT_EQ(Sorted(PictureList()), byName) << "order " << row.nOrder;
        }
    }
}

// With no pictures, order 0 leaves the position at 3 rather than setting it to -1 as the rows
// above do.
TEST_F(CatalogueOrder, EmptyListKeepsThePosition) {
    GetVInfo()->nDisplayOrder = 0;
    GetVInfo()->nPicturePos = 3;
    ApplyPictureOrder();
    EXPECT_EQ(GetVInfo()->nPicturePos, 3);
}

// The first two calls run on a null list with a count of 0 and must not create one; a single entry
// stays as it is.
TEST_F(CatalogueOrder, ShuffleOfNoneOrOneEntry) {
    ShufflePictureList();  // null list, count 0
    ShuffleTrackOrder();
    EXPECT_EQ(GetVInfo()->lpPictureList, nullptr);
    SetPictures({"/p/only.jpg"});
    ShufflePictureList();
    EXPECT_EQ(PictureList(), std::vector<std::string>{"/p/only.jpg"});
}

TEST(CatalogueRandom, KnownSeedGivesTheRuntimeSequence) {
    SeedRandom(1);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(NextRandom());
    // A fixed seed gives a fixed series of numbers, and every number drawn lies between 0 and
    // 32767.
    EXPECT_EQ(drawn, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);  // seeding again starts over
    for (int i = 0; i < 100000; ++i) {
        int n = NextRandom();
        ASSERT_TRUE(n >= 0 && n <= 32767) << n;
    }
}

// All three shuffles seed from the clock's whole seconds, so within one second the picture
// list, the music list and the track table are shuffled the same way.
TEST_F(CatalogueOrder, ShufflesWithinOneSecondDrawTheSameNumbers) {
    // With 40 entries, a shuffle that leaves them in order is so unlikely that the NE check below
    // can rely on it.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back(std::to_string(100 + i));
    VINFO* lpVInfo = GetVInfo();
    bool bSameSecond = false;
    // It tries up to five times until all three shuffles finish within one clock second; the
    // ASSERT below fails if none did.
    for (int nTry = 0; nTry < 5 && !bSameSecond; ++nTry) {
        ReleaseVInfo();
        SetPictures(names);
        SetSounds(names);
        // Track numbers 100 to 139 match the names "100" to "139", so the track table can be
        // compared with the lists as strings.
        std::iota(lpVInfo->nTrackOrder, lpVInfo->nTrackOrder + 40, 100);
        lpVInfo->lpTrackOrder = lpVInfo->nTrackOrder;
        std::time_t tBefore = std::time(nullptr);
        ShufflePictureList();
        ShuffleSoundList();
        ShuffleTrackOrder();
        bSameSecond = std::time(nullptr) == tBefore;
    }
    ASSERT_TRUE(bSameSecond);
    std::vector<std::string> tracks;
    for (int i = 0; i < 40; ++i) tracks.push_back(std::to_string(lpVInfo->nTrackOrder[i]));
    EXPECT_NE(PictureList(), names);
    EXPECT_EQ(Sorted(PictureList()), names);
    EXPECT_EQ(SoundList(), PictureList());
    // With the same seed and the same count, each shuffle makes the same permutation, so all three
    // lists come out in one order.
    EXPECT_EQ(tracks, PictureList());
}

}  // namespace
