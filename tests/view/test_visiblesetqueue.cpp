// The thread that works out which triangles of each mesh show from where.
#include <gtest/gtest.h>

#include "render_test_support.h"
#include "view/u_visiblesetqueue.h"

using namespace kx;
using kxtest::MakeBox;
using kxtest::MakeCylinder;

TEST(VisibleSetQueue, MakesSetsOnItsOwnThreadAndHandsThemOver) {
    TVisibleSetQueue queue;
    const TMeshPtr box = MakeBox(2, 1, 1);
    const TMeshPtr cylinder = MakeCylinder(1, 2, 32);
    EXPECT_EQ(queue.Take(box), nullptr);  // asked for: made in the background
    EXPECT_EQ(queue.Take(cylinder), nullptr);
    queue.Wait();
    EXPECT_EQ(queue.Pending(), 0u);
    const auto sets = queue.Take(box);
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->Offsets.size(), size_t(sets->CellCount()) + 1);
    // Handed over, the queue keeps no copy: asked again, it makes them anew.
    EXPECT_EQ(queue.Take(box), nullptr);
    // A mesh let go before its turn is skipped; the queue still runs empty.
    for (int i = 0; i < 8; ++i) {
        queue.Take(MakeCylinder(1, 2, 64 + i));
    }
    queue.Wait();
    EXPECT_EQ(queue.Pending(), 0u);
    queue.Collect();
    EXPECT_EQ(queue.Take(box)->Triangles, sets->Triangles);
    EXPECT_NE(queue.Take(cylinder), nullptr);
}
