// The objects a session lends to the code below it: the latest one in use,
// the one before it back when it ends, in or out of order.
#include <gtest/gtest.h>

#include <memory>

#include "localedef/base/installed.h"

namespace {

struct Piece {
    int id;
};

TEST(Installed, LatestInUseAndEarlierBackInAnyOrder) {
    Piece a{1}, b{2}, c{3};
    EXPECT_EQ(Installed<Piece>::get(), nullptr);
    {
        Installed<Piece> use_a(a);
        auto use_b = std::make_unique<Installed<Piece>>(b);
        EXPECT_EQ(Installed<Piece>::get(), &b);
        {
            Installed<Piece> use_c(c);
            EXPECT_EQ(Installed<Piece>::get(), &c);
            use_b.reset();  // a middle one ends first (a replaced test context)
            EXPECT_EQ(Installed<Piece>::get(), &c);
        }
        EXPECT_EQ(Installed<Piece>::get(), &a);  // c's neighbour below is a now
    }
    EXPECT_EQ(Installed<Piece>::get(), nullptr);
}

}  // namespace
