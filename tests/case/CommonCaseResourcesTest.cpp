// The shared resources: one holder until it is deleted, and managers of the shared source that resolve their ids in
// the holder's own sprite manager.
#include "case/CommonCaseResources.h"

#include "case/AnimationManager.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/FontManager.h"
#include "foundation/Sprite.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

namespace
{

using CommonCaseResourcesTest = casefakes::CaseDataTest;

// The sprite marks this holder: it must be found through a second GetInstance call and be gone
// from the holder made after the deletion. An unknown font id gives null.
TEST_F(CommonCaseResourcesTest, OneHolderKeepsWhatIsPutIntoItUntilItIsDeleted)
{
    CommonCaseResources* holder = CommonCaseResources::GetInstance();
    holder->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 16, 16));
    EXPECT_EQ(CommonCaseResources::GetInstance(), holder);
    EXPECT_NE(CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"), nullptr);
    EXPECT_EQ(holder->GetFontManager()->GetFontFromId("DialogFont"), nullptr);

    // The holder pointer is invalid from here on, so the next check fetches the instance again.
    CommonCaseResources::DeleteInstance();
    EXPECT_EQ(CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"), nullptr);
}

TEST_F(CommonCaseResourcesTest, SharedAnimationsResolveTheirSpritesInTheSharedSpriteManager)
{
    CommonCaseResources* holder = CommonCaseResources::GetInstance();
    EXPECT_EQ(holder->GetAnimationManager()->GetSource(), ManagerSource::CommonResources);
    EXPECT_EQ(holder->GetSpriteManager()->GetSource(), ManagerSource::CommonResources);
    // The same id goes into both sprite managers with different clip sizes, 16 by 16 and 4 by 4,
    // so a lookup in the wrong manager would show.
    holder->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 16, 16));
    Case::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "CaseSheet", Rectangle(0, 0, 4, 4));

    Animation* cursor = holder->GetAnimationManager()->CreateAnimation("NormalCursor");
    cursor->AddFrame(0, "Arrow");
    cursor->Begin();
    EXPECT_EQ(cursor->GetCurrentSprite(), holder->GetSpriteManager()->GetSpriteFromId("Arrow"));
    // The size comes from the shared sprite's clip; the Case's Arrow would give 4 by 4.
    EXPECT_EQ(cursor->GetSize(), Vector2(16, 16));

    // The reverse direction: an animation made by the Case's manager must find the Case's Arrow
    // even though the shared one exists.
    Animation* caseAnimation = Case::GetInstance()->GetAnimationManager()->CreateAnimation("Blink");
    caseAnimation->AddFrame(0, "Arrow");
    caseAnimation->Begin();
    EXPECT_EQ(caseAnimation->GetCurrentSprite(), Case::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"));
}

}
