// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO named like a picture is not a picture: opening it fails at once, whatever reader its
// name or a writer's first bytes would call for, and never waits for a writer.
#include "rastella/kit/kit.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
class FifoNamedLikeAPicture : public testing::TestWithParam<const char*> {};

TEST_P(FifoNamedLikeAPicture, CannotBeOpened) {
    CScratchFolder folder;
    const std::string fifo = folder.Path(std::string("fifo.") + GetParam());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The opening runs on its own thread, so that a regression fails here instead of hanging
    // the suite: after the guard a writer is attached, which lets a blocked reader go on.
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> result = opened->get_future();
    std::thread([fifo, opened] {
        HIMAGE image = ImgOpenSolo(fifo.c_str(), nullptr);
        if (image)
            ImgClose(image);
        opened->set_value(image != nullptr);
    }).detach();
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "opening " << fifo << " waits for a writer";
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        result.wait();
        if (writer >= 0)
            ::close(writer);
        return;
    }
    EXPECT_FALSE(result.get());
}

INSTANTIATE_TEST_SUITE_P(Kit, FifoNamedLikeAPicture,
                         testing::Values("jpg", "png", "gif", "tif", "bmp", "pcx", "dcx", "tga",
                                         "eps"));
} // namespace
