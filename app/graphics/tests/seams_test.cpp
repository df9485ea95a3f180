// The graphics' test seams: a test that leaves one doubled must not pass the
// double on to the next, so the library's reset puts the real routines back.
#include <gtest/gtest.h>

#include "graphics/evalhooks.h"
#include "graphics/facerepairhooks.h"
#include "graphics/hatching.h"
#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "kvtest/fresh.h"
#include "solid/measure.h"

namespace {

// Replaces one routine in each of three hook tables (evaluation, face repair, line drawing),
// confirms that the getters now hand out the doubles, then resets and expects the original
// addresses back. The doubles are never called: only function addresses are compared.
class GraphicsSeams : public kvtest::Fresh {};

TEST_F(GraphicsSeams, TheResetPutsTheRealRoutinesBack)
{
    using namespace kv::graphics;
    // Held as copies made before any double goes in, so the later comparisons are against the
    // values of that moment.
    const GraphicsEvalHooks eval = graphicsEvalHooks();
    const FaceRepairHooks repair = faceRepairHooks();
    const LineDrawHooks lines = lineDrawHooks();
    EXPECT_EQ(eval.a8clen, &a8clen);

    GraphicsEvalHooks e{};
    e.a8clen = [](const double*, int32_t, double*) -> int32_t { return 7; };
    setGraphicsEvalHooks(&e);
    FaceRepairHooks r{};
    r.agpchkEntry = [](void*, int32_t, int32_t*) -> int32_t { return 7; };
    setFaceRepairHooks(&r);
    LineDrawHooks l{};
    l.agdhatu = [](const void*, void*, int32_t, int32_t*, int32_t*) -> int32_t { return 7; };
    setLineDrawHooks(&l);
    // Without these three checks the ones after the reset would also pass if the setters had
    // installed nothing.
    ASSERT_NE(graphicsEvalHooks().a8clen, eval.a8clen);
    ASSERT_NE(faceRepairHooks().agpchkEntry, repair.agpchkEntry);
    ASSERT_NE(lineDrawHooks().agdhatu, lines.agdhatu);
    EXPECT_EQ(graphicsEvalHooks().aegstn, eval.aegstn) << "an entry left null keeps the real routine";

    kvtest::resetAll();
    EXPECT_EQ(graphicsEvalHooks().a8clen, eval.a8clen);
    EXPECT_EQ(faceRepairHooks().agpchkEntry, repair.agpchkEntry);
    EXPECT_EQ(lineDrawHooks().agdhatu, lines.agdhatu);
}

}  // namespace
