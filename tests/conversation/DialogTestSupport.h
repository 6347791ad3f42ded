// What the dialog tests share: the dialog font made from the built common archive and handed to the dialog class,
// readable descriptions of events, and a dialog listener that records what it hears.
#pragma once

#include "conversation/Dialog.h"
#include "foundation/EventListeners.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"

#include "HeadlessDisplay.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dialogtest
{

// The dialog font of the start-up values, made once; the dialog class is initialised with the start-up box.
inline Font* InitializeDialogFont()
{
    // The display has to exist before the font is made, so it's fetched here although its result
    // isn't used.
    testsupport::HeadlessDisplay::Get();
    // As a static of an inline function there is one font for the whole test program. It stays
    // alive until the program ends, so the plain pointers given to the dialog class and to callers
    // remain valid between tests.
    static std::unique_ptr<Font> font =
        std::make_unique<Font>("fonts/PellinsMousewriting_quotemapped.ttf", 37, 0, false);
    // Runs on every call, not just the first, so each test starts with the same box. The drawing
    // test depends on these numbers: text begins at 3 + 30 across and 370 + 30 down.
    Dialog::Initialize(3, 370, 954, 167, 30, font.get());
    return font.get();
}

inline std::string Number(double value)
{
    char text[32];
    // The format drops trailing zeros, so 500.0 becomes "500" and 0.5 stays "0.5", which keeps
    // expected strings short. It holds six significant digits; a million would read "1e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "Kind position payload", e.g. "Pause 6 500" or "Mouth 5 closed".
inline std::string Describe(const Dialog::DialogEvent& event)
{
    // The position counts the letters before the event, including those that stop tags add: in
    // "a{fullstop}" the pause stands at 2.
    const std::string at = " " + std::to_string(event.position);
    // The kinds are tried in turn and the first match decides. If one kind is ever derived from
    // another, it must be tested before its base or it will be described as the base.
    if (auto* e = dynamic_cast<const Dialog::PauseEvent*>(&event))
        return "Pause" + at + " " + Number(e->ms);
    if (auto* e = dynamic_cast<const Dialog::AudioPauseEvent*>(&event))
        return "AudioPause" + at + " " + Number(e->ms);
    if (auto* e = dynamic_cast<const Dialog::SpeedChangeEvent*>(&event))
        return "Speed" + at + " " + Number(e->msPerLetter);
    if (auto* e = dynamic_cast<const Dialog::MouthChangeEvent*>(&event))
        return "Mouth" + at + (e->isMouthOpen ? " open" : " closed");
    if (auto* e = dynamic_cast<const Dialog::SpeakerEmotionChangeEvent*>(&event))
        return "Emotion" + at + " " + e->emotionId;
    if (auto* e = dynamic_cast<const Dialog::OtherEmotionChangeEvent*>(&event))
        return "OtherEmotion" + at + " " + e->emotionId;
    if (auto* e = dynamic_cast<const Dialog::PlaySoundEvent*>(&event))
        return "Sound" + at + " " + e->soundId;
    if (dynamic_cast<const Dialog::ShakeEvent*>(&event))
        return "Shake" + at;
    if (auto* e = dynamic_cast<const Dialog::ScreenShakeEvent*>(&event))
        return "ScreenShake" + at + " " + Number(e->intensity);
    if (dynamic_cast<const Dialog::NextFrameEvent*>(&event))
        return "NextFrame" + at;
    if (dynamic_cast<const Dialog::PlayerDamagedEvent*>(&event))
        return "PlayerDamaged" + at;
    if (dynamic_cast<const Dialog::OpponentDamagedEvent*>(&event))
        return "OpponentDamaged" + at;
    if (auto* e = dynamic_cast<const Dialog::PlayBgmEvent*>(&event))
        return "PlayBgm" + at + " " + e->bgmId + (e->isPermanent ? " permanent" : "");
    // The flags are added only when set, so a plain stop at position 3 reads "StopBgm 3" and one
    // with both reads "StopBgm 3 instant permanent".
    if (auto* e = dynamic_cast<const Dialog::StopBgmEvent*>(&event))
        return std::string("StopBgm") + at + (e->isInstant ? " instant" : "") + (e->isPermanent ? " permanent" : "");
    if (dynamic_cast<const Dialog::ZoomEvent*>(&event))
        return "Zoom" + at;
    if (dynamic_cast<const Dialog::EndZoomEvent*>(&event))
        return "EndZoom" + at;
    if (dynamic_cast<const Dialog::BeginBreakdownEvent*>(&event))
        return "BeginBreakdown" + at;
    if (dynamic_cast<const Dialog::EndBreakdownEvent*>(&event))
        return "EndBreakdown" + at;
    // A kind without a branch above ends up here and fails the comparison in a test instead of
    // passing unnoticed. A new event kind needs its own branch.
    return "?";
}

inline std::vector<std::string> Describe(const std::vector<std::unique_ptr<Dialog::DialogEvent>>& events)
{
    std::vector<std::string> described;
    for (const auto& event : events)
    {
        // Entries must not be null, as each is dereferenced. The order is kept, so tests can
        // compare whole lists.
        described.push_back(Describe(*event));
    }
    return described;
}

// Registered while it lives; records "Operation argument" for every call.
class RecordingListener : public DialogEventListener
{
public:
    // The provider is given this object's address, so the object must stay where it is until the
    // destructor removes it.
    RecordingListener() { EventProviders::AddListener(EventProviders::DialogEventListeners, this); }
    ~RecordingListener() { EventProviders::RemoveListener(EventProviders::DialogEventListeners, this); }
    // A copy would not be registered, yet its destructor would still try to remove it; copying is
    // therefore ruled out.
    RecordingListener(const RecordingListener&) = delete;
    RecordingListener& operator=(const RecordingListener&) = delete;

    // The dialog argument is ignored here and in the other callbacks, so with several dialogs
    // running the records don't tell which one raised an event. They also carry no position,
    // unlike the texts from Describe: "Shake" here, "Shake 0" there.
    void OnDialogSpeakerEmotionChanged(Dialog*, std::string id) override { heard.push_back("Emotion " + id); }
    void OnDialogOtherEmotionChanged(Dialog*, std::string id) override { heard.push_back("OtherEmotion " + id); }
    void OnDialogNextFrame(Dialog*) override { heard.push_back("NextFrame"); }
    void OnDialogPlayerDamaged(Dialog*) override { heard.push_back("PlayerDamaged"); }
    void OnDialogOpponentDamaged(Dialog*) override { heard.push_back("OpponentDamaged"); }
    void OnDialogShake(Dialog*) override { heard.push_back("Shake"); }
    void OnDialogScreenShake(Dialog*, double intensity) override { heard.push_back("ScreenShake " + Number(intensity)); }
    void OnDialogMouthChange(Dialog*, bool open) override { heard.push_back(open ? "Mouth open" : "Mouth closed"); }
    void OnDialogZoom(Dialog*) override { heard.push_back("Zoom"); }
    void OnDialogEndZoom(Dialog*) override { heard.push_back("EndZoom"); }
    void OnDialogBeginBreakdown(Dialog*) override { heard.push_back("BeginBreakdown"); }
    void OnDialogEndBreakdown(Dialog*) override { heard.push_back("EndBreakdown"); }
    void OnDialogDirectlyNavigated(Dialog*, int direction) override
    {
        heard.push_back("Navigated " + std::to_string(direction));
    }
    void OnDialogPressForInfoClicked(Dialog*) override { heard.push_back("PressForInfo"); }
    void OnDialogUsePartner(Dialog*) override { heard.push_back("UsePartner"); }
    void OnDialogEvidencePresented(Dialog*, std::string id) override { heard.push_back("Presented " + id); }
    void OnDialogEndRequested(Dialog*) override { heard.push_back("EndRequested"); }

    // Grows in call order and isn't cleared between runs or dialogs, so a test that repeats a line
    // expects its events repeated too.
    std::vector<std::string> heard;
};

}
