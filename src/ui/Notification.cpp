// The notification box: the message layout, the slides and the waiting for a click.
#include "ui/Notification.h"

#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"
#include "ui/TextWrapping.h"
#include "ui/WidgetState.h"

namespace
{

// Lays a message out once, when the notification is built, from the text box, margin and font that
// Initialize left in the variables here, so Initialize has to come first. Begin starts three
// slides, for text, partner and evidence, and Update takes them through arriving, waiting, leaving
// and finished. The slides write pixel offsets that Draw adds to the fixed positions. All three
// run even for a notification without partner or evidence, so the stage tests need not ask which
// parts exist.
Rectangle gTextArea(0, 0, 0, 0);
double gMargin = 0;
Font* gFont = nullptr;
Vector2 gEvidenceCentre(0, 0);
Image* gChangeArrowImage = nullptr;

constexpr int ChangeArrowBounceDistance = 10;
constexpr int ChangeArrowBounceMilliseconds = 300;

}

void Notification::Release()
{
    // Both are borrowed pointers, so nothing is deleted. Draw tests them for null and leaves their
    // parts out from here on.
    gFont = nullptr;
    gChangeArrowImage = nullptr;
}

void Notification::Initialize(int x, int y, int width, int height, double margin, Font* font, int centreX,
                              int centreY, Image* changeArrowImage)
{
    gTextArea = Rectangle(x, y, width, height);
    gMargin = margin;
    gFont = font;
    gEvidenceCentre = Vector2(centreX, centreY);
    gChangeArrowImage = changeArrowImage;
}

Notification::Notification(const std::string& rawNotificationText, const std::string& partnerId,
                           const std::string& oldEvidenceId, const std::string& newEvidenceId)
    : arrow(927, 505, ArrowDirection::Down, 10, false),
      textShowEase(gScreenWidth, 0, SlideMilliseconds),
      partnerShowEase(gScreenWidth, 0, SlideMilliseconds),
      evidenceShowEase(gScreenWidth, 0, SlideMilliseconds),
      textHideEase(0, -gScreenWidth, SlideMilliseconds),
      partnerHideEase(0, -gScreenWidth, SlideMilliseconds),
      evidenceHideEase(0, -gScreenWidth, SlideMilliseconds),
      changeArrowBounceEase(0, ChangeArrowBounceDistance, ChangeArrowBounceMilliseconds)
{
    // The margin is taken off both sides: a box 400 wide with a margin of 20 wraps at 360.
    lines = WrapByPieces(gFont, rawNotificationText, static_cast<int>(gTextArea.width - 2 * gMargin));
    double y = gTextArea.y + gTextArea.height * 0.5;
    for (const std::string& line : lines)
    {
        y -= gFont->GetTextHeight(line) / 2;
    }
    for (const std::string& line : lines)
    {
        linePositions.emplace_back(gTextArea.x + gTextArea.width * 0.5 - gFont->GetWidth(line) * 0.5, y);
        y += gFont->GetTextHeight(line);
    }

    // "None" shows no partner, yet still holds the message back.
    if (!partnerId.empty() && partnerId != "None")
    {
        partnerInformation = std::make_unique<PartnerInformation>();
        partnerInformation->partnerId = partnerId;
    }
    if (!oldEvidenceId.empty())
    {
        oldEvidenceDescription = std::make_unique<EvidenceDescription>();
        oldEvidenceDescription->SetEvidenceId(oldEvidenceId);
    }
    if (!newEvidenceId.empty())
    {
        newEvidenceDescription = std::make_unique<EvidenceDescription>();
        newEvidenceDescription->SetEvidenceId(newEvidenceId);
    }
    if (!partnerId.empty() || !newEvidenceId.empty())
    {
        // The hiding slide gets the same delay as the showing one, so the message trails the
        // panels on the way out too. An old evidence id alone brings no delay, as Draw shows no
        // panel for it without a new one.
        textShowEase.SetStartDelay(MessageDelayMilliseconds);
        textHideEase.SetStartDelay(MessageDelayMilliseconds);
    }
}

// The number of strings decides what they mean: two ids after the text are old and new evidence, a
// single one is a partner.
Notification::Notification(const std::string& rawNotificationText, const std::string& oldEvidenceId,
                           const std::string& newEvidenceId)
    : Notification(rawNotificationText, "", oldEvidenceId, newEvidenceId)
{
}

Notification::Notification(const std::string& rawNotificationText, const std::string& partnerId)
    : Notification(rawNotificationText, partnerId, "", "")
{
}

Notification::Notification(const std::string& rawNotificationText) : Notification(rawNotificationText, "", "", "")
{
}

Notification::Notification() : Notification("", "", "", "")
{
}

void Notification::Begin()
{
    isFinished = false;
    // The sound is picked at the first Begin and kept for later showings. The test is on the
    // panel, not the id, so the partner id "None" gets "NewAddition".
    if (soundId.empty())
    {
        soundId = partnerInformation != nullptr ? "NewPartner" : "NewAddition";
    }
    AudioPlayer::PlaySound(soundId);
    // Everything is put one screen width to the right at once, so a Draw that comes before the
    // first Update does not show the parts at their resting places.
    textOffset = gScreenWidth;
    partnerOffset = gScreenWidth;
    evidenceOffset = gScreenWidth;
    // A showing begun without a Reset since the last one must not find its departure already over.
    textHideEase.Reset();
    partnerHideEase.Reset();
    evidenceHideEase.Reset();
    arrow.Reset();
    textShowEase.Begin();
    partnerShowEase.Begin();
    evidenceShowEase.Begin();
}

bool Notification::IsWaiting() const
{
    // The showing slides stay finished while the parts leave, so the hiding slides must be tested
    // as well.
    return textShowEase.GetIsFinished() && partnerShowEase.GetIsFinished() && evidenceShowEase.GetIsFinished() &&
           !textHideEase.GetIsStarted() && !partnerHideEase.GetIsStarted() && !evidenceHideEase.GetIsStarted();
}

void Notification::Update(int msDelta, bool skip)
{
    struct Slide
    {
        LinearEase* show;
        LinearEase* hide;
        int* offset;
    };
    const Slide slides[] = {{&textShowEase, &textHideEase, &textOffset},
                            {&partnerShowEase, &partnerHideEase, &partnerOffset},
                            {&evidenceShowEase, &evidenceHideEase, &evidenceOffset}};
    auto easeOf = [](const Slide& slide, bool hiding) { return hiding ? slide.hide : slide.show; };
    auto anyRunning = [&](bool hiding) {
        for (const Slide& slide : slides)
        {
            if (IsRunning(*easeOf(slide, hiding)))
            {
                return true;
            }
        }
        return false;
    };
    auto advance = [&](bool hiding) {
        for (const Slide& slide : slides)
        {
            LinearEase* ease = easeOf(slide, hiding);
            if (IsRunning(*ease))
            {
                ease->Update(msDelta);
                *slide.offset = static_cast<int>(ease->GetCurrentValue());
            }
        }
    };

    // The order of these tests matters. Once the parts are leaving, the showing slides are already
    // finished, so without the two hiding tests first the code would drop into the waiting branch
    // and a click could start the departure again.
    if (anyRunning(true))
    {
        advance(true);
    }
    else if (textHideEase.GetIsFinished() && partnerHideEase.GetIsFinished() && evidenceHideEase.GetIsFinished())
    {
        // Reached one Update after the last hiding slide ends, since the call that ends it takes
        // the branch above.
        isFinished = true;
    }
    else if (anyRunning(false))
    {
        advance(false);
    }
    else
    {
        arrow.Update(msDelta);
        // The mouse is looked at in this branch alone, so a click made while the parts are still
        // sliding in is not remembered.
        if (MouseHelper::IsClickedAnywhere() || skip)
        {
            for (const Slide& slide : slides)
            {
                slide.hide->Begin();
            }
        }
    }
    // The bounce advances at every stage, and neither Begin nor Reset rewinds it.
    changeArrowBounce = static_cast<int>(AdvanceBounce(changeArrowBounceEase, msDelta));
}

void Notification::Draw(double yOffset)
{
    if (IsWaiting())
    {
        arrow.Draw(0, yOffset);
    }
    if (gFont != nullptr)
    {
        for (size_t i = 0; i < lines.size(); i++)
        {
            gFont->Draw(lines[i], linePositions[i] + Vector2(textOffset, yOffset));
        }
    }
    if (partnerInformation != nullptr)
    {
        partnerInformation->Draw(partnerOffset, static_cast<int>(yOffset));
    }
    // The old panel is drawn only beside a new one; an old item by itself shows nothing.
    if (newEvidenceDescription == nullptr)
    {
        return;
    }
    const Image* background = EvidenceDescription::GetBackgroundImage();
    const int bw = background != nullptr ? background->GetWidth() : 0;
    const int bh = background != nullptr ? background->GetHeight() : 0;
    const int aw = gChangeArrowImage != nullptr ? gChangeArrowImage->GetWidth() : 0;
    const int ah = gChangeArrowImage != nullptr ? gChangeArrowImage->GetHeight() : 0;
    const double cx = gEvidenceCentre.x;
    const double cy = gEvidenceCentre.y;
    const double left = cx - bw / 2 + evidenceOffset;
    if (oldEvidenceDescription != nullptr)
    {
        // The two panels leave a gap of two thirds of the arrow's height around the centre. With
        // cy 300, panels 60 high and an arrow 30 high, the old panel covers 230 to 290 and the new
        // one starts at 310.
        oldEvidenceDescription->Draw(Vector2(left, cy - bh - ah / 3));
        newEvidenceDescription->Draw(Vector2(left, cy + ah / 3));
        if (gChangeArrowImage != nullptr)
        {
            // Drawn last because it overlaps both panels: in the same example it covers 280 to 310
            // at bounce 0 and 290 to 320 at bounce 10.
            gChangeArrowImage->Draw(Vector2(cx - aw / 2 + evidenceOffset, cy - ah / 2 - 5 + changeArrowBounce));
        }
    }
    else
    {
        newEvidenceDescription->Draw(Vector2(left, cy - bh / 2));
    }
}

void Notification::Reset()
{
    // The offsets keep their last values here; Begin sets them again.
    isFinished = false;
    arrow.Reset();
    for (EasingFunction* ease :
         {static_cast<EasingFunction*>(&textShowEase), static_cast<EasingFunction*>(&partnerShowEase),
          static_cast<EasingFunction*>(&evidenceShowEase), static_cast<EasingFunction*>(&textHideEase),
          static_cast<EasingFunction*>(&partnerHideEase), static_cast<EasingFunction*>(&evidenceHideEase)})
    {
        ease->Reset();
    }
}
