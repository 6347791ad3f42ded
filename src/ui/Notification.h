// The box that tells the player what a conversation added to the case file: a centred, wrapped message with the
// new partner's panel, or the new item's panel (and its old state above it, with a bouncing double arrow between).
// The parts slide in from the right, wait for a click anywhere (or skip), then slide out to the left; the panels
// move first and the message 200 ms after them. Owned and driven by its notification action. Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "ui/Arrow.h"
#include "ui/EvidenceDescription.h"
#include "ui/PartnerInformation.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Image;

class Notification
{
public:
    static constexpr int SlideMilliseconds = 200;
    // The message waits this long behind a partner or a new item.
    static constexpr int MessageDelayMilliseconds = 200;

    // Called once at start-up; the font and the picture may be null (that part is then not drawn, and without a
    // font the message has no lines).
    static void Initialize(int x, int y, int width, int height, double margin, Font* font, int centreX, int centreY,
                           Image* changeArrowImage);
    // At shut-down: forgets the font and the picture (the places stay).
    static void Release();

    Notification(const std::string& rawNotificationText, const std::string& partnerId,
                 const std::string& oldEvidenceId, const std::string& newEvidenceId);
    Notification(const std::string& rawNotificationText, const std::string& oldEvidenceId,
                 const std::string& newEvidenceId);
    Notification(const std::string& rawNotificationText, const std::string& partnerId);
    explicit Notification(const std::string& rawNotificationText);
    Notification();
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Begin();
    // Skip makes it leave as soon as it has arrived.
    void Update(int msDelta, bool skip);
    // Shifted down by yOffset; the evidence panels and the double arrow stay put.
    void Draw(double yOffset);
    void Reset();

    // Arrived and not yet asked to leave.
    bool IsWaiting() const;
    const std::vector<std::string>& GetLines() const { return lines; }
    const std::vector<Vector2>& GetLinePositions() const { return linePositions; }
    PartnerInformation* GetPartnerInformation() const { return partnerInformation.get(); }
    EvidenceDescription* GetOldEvidenceDescription() const { return oldEvidenceDescription.get(); }
    EvidenceDescription* GetNewEvidenceDescription() const { return newEvidenceDescription.get(); }
    int GetTextOffset() const { return textOffset; }
    int GetPartnerOffset() const { return partnerOffset; }
    int GetEvidenceOffset() const { return evidenceOffset; }
    const std::string& GetSoundId() const { return soundId; }

    // The action reads it after each Update.
    bool isFinished = false;

private:
    static bool IsRunning(const EasingFunction& ease) { return ease.GetIsStarted() && !ease.GetIsFinished(); }

    std::vector<std::string> lines;
    std::vector<Vector2> linePositions;
    std::unique_ptr<PartnerInformation> partnerInformation;
    std::unique_ptr<EvidenceDescription> oldEvidenceDescription;
    std::unique_ptr<EvidenceDescription> newEvidenceDescription;
    Arrow arrow;
    int textOffset = 0;
    int partnerOffset = 0;
    int evidenceOffset = 0;
    int changeArrowBounce = 0;
    LinearEase textShowEase;
    LinearEase partnerShowEase;
    LinearEase evidenceShowEase;
    LinearEase textHideEase;
    LinearEase partnerHideEase;
    LinearEase evidenceHideEase;
    GravityBounceEase changeArrowBounceEase;
    std::string soundId;
};
