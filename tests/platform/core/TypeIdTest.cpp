// The remembered casts answer as dynamic_cast does (down, across to an interface at an offset,
// "not a"), the first cast of a pair costs no allocation, and a type beyond the tables is still
// cast correctly.

#include <gtest/gtest.h>

#include "platform/core/AllocCounter.h"
#include "platform/core/TypeId.h"

namespace vornak::engine {
namespace {

struct CastBase {
    virtual ~CastBase() = default;
    int base = 0;
};
struct CastPad {
    virtual ~CastPad() = default;
    double pad[3] = {};
};
struct CastFace {
    virtual ~CastFace() = default;
    virtual int Answer() const { return 0; }
};
// The interface lies after two other bases, away from the start of the object.
struct CastImpl : CastBase, CastPad, CastFace {
    int Answer() const override { return 42; }
};
struct CastOther : CastBase {};

TEST(TypeIdTest, RememberedCastsAnswerAsDynamicCastWithoutAllocating) {
    CastImpl impl;
    CastOther other;
    const uint32_t implId = TypeIdOf<CastImpl>(), otherId = TypeIdOf<CastOther>();
    ASSERT_NE(implId, otherId);
    struct Case {
        CastBase* object;
        uint32_t id;
        CastFace* face;
        CastImpl* down;
    };
    const Case cases[] = {{&impl, implId, &impl, &impl}, {&other, otherId, nullptr, nullptr}};
    // Twice: the first pass fills the tables, the second reads them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            AllocScope scope;
            CastFace* face = CachedCast<CastFace>(c.object, c.id);
            const CastFace* constFace =
                CachedCast<const CastFace>(static_cast<const CastBase*>(c.object), c.id);
            CastImpl* down = CachedCast<CastImpl>(c.object, c.id);
            EXPECT_EQ(scope.MallocCalls(), 0u) << "pass " << pass;
            EXPECT_EQ(face, c.face) << "pass " << pass;
            EXPECT_EQ(constFace, c.face) << "pass " << pass;
            EXPECT_EQ(down, c.down) << "pass " << pass;
        }
    }
    EXPECT_EQ(CachedCast<CastFace>(&impl, implId)->Answer(), 42);
    // No id, or one past the tables: asked of dynamic_cast each time, still right.
    for (uint32_t id : {0u, type_detail::CAST_TABLE_TYPES, type_detail::CAST_TABLE_TYPES + 7}) {
        EXPECT_EQ(CachedCast<CastFace>(static_cast<CastBase*>(&impl), id), &impl) << id;
        EXPECT_EQ(CachedCast<CastFace>(static_cast<CastBase*>(&other), id), nullptr) << id;
    }
}

}  // namespace
}  // namespace vornak::engine
