#include "platform/backend/sdl/late_libraries.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pr::sdl {
namespace {

// The libraries opened late are the very ones the headers describe (this
// test links them as well, so the same copies must come back), and every
// call is found.
TEST(LateLibraries, OpenTheLibrariesTheHeadersDescribe) {
    std::string why;
    const MixerLibrary* mix = mixer(why);
    ASSERT_NE(mix, nullptr) << why;
    EXPECT_EQ(mix->PlayChannel, &::Mix_PlayChannel);
    EXPECT_EQ(mix->LoadWAV_RW, &::Mix_LoadWAV_RW);
    EXPECT_EQ(mix->GetChunk, &::Mix_GetChunk);
    const ImageLibrary* img = images(why);
    ASSERT_NE(img, nullptr) << why;
    EXPECT_EQ(img->Load_RW, &::IMG_Load_RW);
    EXPECT_EQ(img->SavePNG_RW, &::IMG_SavePNG_RW);
    // Asked again, the same library, not a second copy.
    EXPECT_EQ(mixer(why), mix);
    EXPECT_EQ(images(why), img);
}

}  // namespace
}  // namespace pr::sdl
