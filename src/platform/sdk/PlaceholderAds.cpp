/*
 * Draws placeholder ads, a banner, a cross-promotion card and consent screens on a canvas and
 * answers the publisher SDK's requests with them. Build makes the views and registers three hooks:
 * ad requests go to Present, consent screens to PresentConsent and late answers to Schedule. Ads
 * queue up and are shown one at a time: ShowNext opens one, Update counts its time, and Finish
 * hides it and reports the result. Release takes the hooks back and settles what is still waiting;
 * after it, new ad requests and late answers are settled at once.
 */
#include "platform/sdk/PlaceholderAds.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"

namespace vornak::engine {
namespace {

// The one whose hooks the SDK holds (the SDK is global; scenes come and go around it).
PlaceholderAds* installed = nullptr;

// A frame that reaches a deadline exactly may fall short of it by float rounding.
constexpr float DEADLINE_SLACK = 1e-4f;

constexpr Color BACKDROP{0.07f, 0.08f, 0.12f, 1.0f};
constexpr Color SHEET{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color SHADE{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color INK{0.12f, 0.12f, 0.15f, 1.0f};
constexpr Color MUTED{0.62f, 0.64f, 0.70f, 1.0f};
constexpr Color PRIMARY{0.20f, 0.48f, 0.95f, 1.0f};
constexpr Color LIGHT_BUTTON{0.88f, 0.89f, 0.92f, 1.0f};
constexpr Color CLOSE_BUTTON{0.92f, 0.92f, 0.94f, 1.0f};

constexpr float LABEL_SIZE = 44.0f;
constexpr float BODY_SIZE = 56.0f;
constexpr float HEADING_SIZE = 80.0f;

// Three colours of a piece of placeholder artwork.
struct Palette {
    Color card, shape, accent;
};

// A card of simple shapes standing for the advertised picture.
void MakeArtwork(UIFactory& ui, Transform* parent, const Palette& p, float y) {
    // y moves the card up or down from the screen's centre; the shapes are children of the card
    // and move with it.
    Image* card =
        ui.MakeImage("Artwork", parent, UIPlace::At({0.5f, 0.5f}, {780, 780}, {0, y}), p.card, "UI/Rounded");
    Transform* t = card->GetTransform();
    ui.MakeImage("Sun", t, UIPlace::At({0.5f, 0.5f}, {300, 300}, {-150, 150}), p.shape, "UI/Circle");
    ui.MakeImage("Ring", t, UIPlace::At({0.5f, 0.5f}, {260, 260}, {170, 170}), p.accent, "UI/Ring");
    ui.MakeImage("Hill", t, UIPlace::At({0.5f, 0.5f}, {620, 170}, {0, -170}), p.accent, "UI/Rounded");
    ui.MakeImage("Dot", t, UIPlace::At({0.5f, 0.5f}, {120, 120}, {200, -20}), p.shape, "UI/Circle");
    ui.MakeImage("Bar", t, UIPlace::At({0.5f, 0.5f}, {420, 60}, {-80, -300}), p.shape, "UI/Rounded");
}

// A full-screen view: an opaque (or shading) backdrop that takes every press on the screen.
GameObject* MakeScreen(UIFactory& ui, Transform* parent, std::string_view name, const Color& backdrop) {
    Image* back = ui.MakeImage(name, parent, UIPlace::Fill(), backdrop, {}, true);
    GameObject* go = back->GetGameObject();
    // Views start hidden and are opened later through SetShown.
    go->SetActive(false);
    return go;
}

UIButtonStyle Style(const Color& background, const Color& label, float size = BODY_SIZE) {
    UIButtonStyle s;
    s.background = background;
    s.label = label;
    s.fontSize = size;
    return s;
}

void SetShown(const Ref<GameObject>& view, bool shown) {
    // A view that is gone is skipped. The state is compared first because Update calls this for
    // the banner and the card in each frame, and an unchanged view should not be activated again.
    if (GameObject* go = view.Get())
        if (go->ActiveSelf() != shown) go->SetActive(shown);
}

bool Shown(const Ref<GameObject>& view) {
    const GameObject* go = view.Get();
    return go && go->ActiveSelf();
}

}  // namespace

PlaceholderAds* PlaceholderAds::Install(Scene& scene) {
    // A second call for the same scene returns the instance already there, so the hooks are not
    // registered twice.
    if (PlaceholderAds* existing = Of(scene)) return existing;
    GameObject* go = scene.CreateGameObject(OBJECT_NAME);
    // The canvas is added before the component, because Build looks for it and would otherwise
    // warn and add one itself.
    Canvas* c = go->AddComponent<Canvas>();
    c->SortingOrder = SORTING_ORDER;
    c->MatchMode = Canvas::ScreenMatchMode::Expand;
    PlaceholderAds* ads = go->AddComponent<PlaceholderAds>();
    // Awake may wait for an open build scope; the SDK's hooks must not.
    ads->Build();
    return ads;
}

void PlaceholderAds::Uninstall(Scene& scene) {
    PlaceholderAds* ads = Of(scene);
    if (!ads) return;
    // Called before the object is destroyed so that waiting requests are completed; the
    // Release(false) from OnDestroy then finds released set and does nothing.
    ads->Release(true);
    Scene::Destroy(ads->GetGameObject());
}

PlaceholderAds* PlaceholderAds::Of(const Scene& scene) {
    std::vector<PlaceholderAds*> found;
    scene.FindObjectsOfType<PlaceholderAds>(found, true);
    // An instance that is released or on its way out does not count, so Install can make a new one
    // right after Uninstall even if the old object is still found in the scene.
    for (PlaceholderAds* a : found)
        if (!a->released && !a->IsDestroying() && !a->GetGameObject()->IsDestroying()) return a;
    return nullptr;
}

void PlaceholderAds::Awake() {
    Build();
}

void PlaceholderAds::Build() {
    // Build is reached from both Install and Awake; the canvas doubles as the mark that it has
    // run.
    if (canvas || released) return;
    canvas = GetGameObject()->GetComponent<Canvas>();
    if (!canvas) {
        Log::Warning("PlaceholderAds needs a Canvas on its object; one was added");
        Canvas* c = GetGameObject()->AddComponent<Canvas>();
        c->SortingOrder = SORTING_ORDER;
        c->MatchMode = Canvas::ScreenMatchMode::Expand;
        canvas = c;
    }
    Scene& scene = *GetGameObject()->GetScene();
    UIFactory ui(scene);
    Transform* root = GetTransform();

    // Banner: a strip at the bottom; only the strip itself takes presses.
    {
        Image* strip = ui.MakeImage("Banner", root, UIPlace::Row(0.0f, BANNER_HEIGHT, BANNER_HEIGHT * 0.5f),
                                    SHEET, {}, true);
        Transform* t = strip->GetTransform();
        ui.MakeImage("Edge", t, UIPlace{{0, 1}, {1, 1}, {0, 4}, {0, 0}, {0.5f, 1}}, LIGHT_BUTTON);
        ui.MakeImage("Icon", t, UIPlace::At({0, 0.5f}, {96, 96}, {96, 0}), PRIMARY, "UI/Circle");
        // Worded replaces the literal at once with the words for the key and remembers the label,
        // so that Reword can change it with the language.
        Worded(ui.MakeText("Caption", t, UIPlace{{0, 0}, {1, 1}, {-420, 0}, {180, 0}, {0, 0.5f}},
                           "Advertisement", LABEL_SIZE, INK, TextAnchor::MiddleLeft),
               "ads_advertisement");
        Image* action =
            ui.MakeImage("Action", t, UIPlace::At({1, 0.5f}, {200, 84}, {-140, 0}), PRIMARY, "UI/Rounded");
        Worded(ui.MakeText("Label", action->GetTransform(), UIPlace::Fill(), "Open", 40.0f, Color::White()),
               "ads_open");
        // Hidden until the end of Build, where the SDK's current state decides; Update follows
        // that state afterwards.
        bannerView = strip->GetGameObject();
        bannerView->SetActive(false);
    }

    // Cross-promotion: a small card at the left edge, over the banner's height.
    {
        // The button's own label is empty, with size 0, because the caption below is a separate
        // text. A click is recorded and leaves the card open.
        Button* card = ui.MakeButton("CrossPromo", root,
                                     UIPlace{{0, 0},
                                             {0, 0},
                                             {CROSS_PROMO_WIDTH, CROSS_PROMO_HEIGHT},
                                             {CROSS_PROMO_LEFT, CROSS_PROMO_BOTTOM},
                                             {0, 0}},
                                     {}, Style(SHEET, INK, 0.0f), [] {
                                         SdkRecorder::Record(PublisherSdk::SDK_NAME, "CrossPromoClicked",
                                                             nlohmann::json::object());
                                     });
        Transform* t = card->GetTransform();
        ui.MakeImage("Icon", t, UIPlace::At({0.5f, 1}, {150, 150}, {0, -100}), Color{0.98f, 0.55f, 0.22f, 1},
                     "UI/Rounded");
        ui.MakeImage("Mark", t, UIPlace::At({0.5f, 1}, {70, 70}, {0, -100}), SHEET, "UI/Circle");
        Worded(
            ui.MakeText("Caption", t, UIPlace::At({0.5f, 0}, {220, 80}, {0, 60}), "More games", 34.0f, INK),
            "ads_more_games")
            ->SetBestFit(true, 20.0f, 34.0f);
        crossPromoCard = card;
        crossPromoView = card->GetGameObject();
        crossPromoView->SetActive(false);
    }

    // Interstitial: countdown on the close button, which opens once it reaches zero.
    {
        GameObject* go = MakeScreen(ui, root, "Interstitial", BACKDROP);
        Transform* t = go->GetTransform();
        Worded(ui.MakeText("Title", t, UIPlace::At({0, 1}, {600, 100}, {348, -110}), "Advertisement",
                           LABEL_SIZE, MUTED, TextAnchor::MiddleLeft),
               "ads_advertisement");
        MakeArtwork(
            ui, t,
            {Color{0.17f, 0.22f, 0.38f, 1}, Color{0.98f, 0.62f, 0.20f, 1}, Color{0.30f, 0.80f, 0.88f, 1}},
            40.0f);
        Button* close = ui.MakeButton("Close", t, UIPlace::At({1, 1}, {240, 110}, {-168, -110}), "3",
                                      Style(CLOSE_BUTTON, INK, LABEL_SIZE), {});
        interstitialClose = close;
        // Not passed to Worded, because this label switches between a bare number and the word for
        // closing; ShowNext, Update and Reword set it.
        interstitialCloseLabel = UIFactory::LabelOf(close);
        // Handlers hold a Ref and look the component up when they run, so a click after it is gone
        // does nothing.
        Ref<PlaceholderAds> self(this);
        close->OnClick.Add([self] {
            if (PlaceholderAds* a = self.Get()) a->OnInterstitialClose();
        });
        interstitialView = go;
    }

    // Rewarded video: pays when its time is up; its close button gives up the reward.
    {
        GameObject* go = MakeScreen(ui, root, "Rewarded", BACKDROP);
        Transform* t = go->GetTransform();
        Worded(ui.MakeText("Title", t, UIPlace::At({0, 1}, {600, 100}, {348, -110}), "Advertisement",
                           LABEL_SIZE, MUTED, TextAnchor::MiddleLeft),
               "ads_advertisement");
        MakeArtwork(
            ui, t,
            {Color{0.14f, 0.30f, 0.24f, 1}, Color{0.98f, 0.84f, 0.25f, 1}, Color{0.95f, 0.40f, 0.45f, 1}},
            80.0f);
        // Also kept out of Worded: its text contains the number of seconds left, which
        // ShowCountdown fills in.
        rewardedCountdown = ui.MakeText("Countdown", t, UIPlace::At({0.5f, 0}, {800, 110}, {0, 420}),
                                        "Reward in 5", HEADING_SIZE, Color::White());
        rewardedProgress = ui.MakeSlider("Progress", t, UIPlace::At({0.5f, 0}, {720, 36}, {0, 300}),
                                         Color{1, 1, 1, 0.18f}, Color{0.98f, 0.84f, 0.25f, 1});
        Button* close = ui.MakeButton("Close", t, UIPlace::At({1, 1}, {240, 110}, {-168, -110}), "Close",
                                      Style(CLOSE_BUTTON, INK, LABEL_SIZE), {});
        rewardedClose = close;
        Worded(UIFactory::LabelOf(close), "ads_close");
        Ref<PlaceholderAds> self(this);
        close->OnClick.Add([self] {
            if (PlaceholderAds* a = self.Get()) a->OnRewardedClose();
        });
        rewardedView = go;
    }

    // Consent: a bottom sheet over a shade that keeps the game from being played behind it.
    {
        GameObject* go = MakeScreen(ui, root, "Consent", SHADE);
        Transform* t = go->GetTransform();
        Image* sheet = ui.MakeImage("Sheet", t, UIPlace{{0, 0}, {1, 0}, {0, 760}, {0, 380}, {0.5f, 0.5f}},
                                    SHEET, "UI/Rounded", true);
        Transform* s = sheet->GetTransform();
        Worded(ui.MakeText("Heading", s, UIPlace::Row(1.0f, 110, -120, 70), "Your privacy", HEADING_SIZE, INK,
                           TextAnchor::MiddleLeft),
               "consent_heading")
            ->SetBestFit(true, 32.0f, HEADING_SIZE);
        Text* body = ui.MakeText("Body", s, UIPlace::Row(1.0f, 240, -320, 70),
                                 "We and our partners use data to show ads that suit you. You can "
                                 "change this at any time in the privacy settings.",
                                 LABEL_SIZE, INK, TextAnchor::UpperLeft);
        // The text wraps, and the best-fit range lets a longer translation shrink from 44 down to
        // 24.
        body->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        Worded(body, "consent_body")->SetBestFit(true, 24.0f, LABEL_SIZE);
        Ref<PlaceholderAds> self(this);
        consentSettings = ui.MakeButton("Settings", s, UIPlace::At({0.5f, 0}, {420, 140}, {-235, 150}),
                                        "Settings", Style(LIGHT_BUTTON, INK), [self] {
                                            if (PlaceholderAds* a = self.Get()) a->OnConsentSettings();
                                        });
        consentAccept = ui.MakeButton("Accept", s, UIPlace::At({0.5f, 0}, {420, 140}, {235, 150}), "Accept",
                                      Style(PRIMARY, Color::White()), [self] {
                                          if (PlaceholderAds* a = self.Get()) a->OnConsentAccept();
                                      });
        Worded(UIFactory::LabelOf(consentSettings.Get()), "consent_settings");
        Worded(UIFactory::LabelOf(consentAccept.Get()), "consent_accept");
        consentView = go;
    }

    // Privacy settings: one switch for personalised ads, remembered as soon as it changes.
    {
        GameObject* go = MakeScreen(ui, root, "PrivacySettings", SHEET);
        Transform* t = go->GetTransform();
        Worded(ui.MakeText("Heading", t, UIPlace::Row(1.0f, 140, -200, 80), "Privacy settings", HEADING_SIZE,
                           INK, TextAnchor::MiddleLeft),
               "consent_privacy_heading")
            ->SetBestFit(true, 32.0f, HEADING_SIZE);
        Text* body = ui.MakeText("Body", t, UIPlace::Row(1.0f, 260, -420, 80),
                                 "Personalised ads are chosen from how you use your apps. Without "
                                 "them you still see ads, picked at random.",
                                 LABEL_SIZE, MUTED, TextAnchor::UpperLeft);
        body->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        Worded(body, "consent_privacy_body")->SetBestFit(true, 24.0f, LABEL_SIZE);
        Image* row = ui.MakeImage("Row", t, UIPlace::Row(1.0f, 170, -680, 60), LIGHT_BUTTON, "UI/Rounded");
        // The caption given here is overwritten below with the words for its key; the colours
        // passed are the switch's starting ones.
        Toggle* toggle = ui.MakeToggle("PersonalisedAds", row->GetTransform(), UIPlace::Fill(30.0f),
                                       "Personalised ads", MUTED, Color::White(), BODY_SIZE);
        // The factory's caption is white, made for the game's dark screens.
        for (int i = 0; i < toggle->GetTransform()->ChildCount(); ++i)
            if (Text* caption = toggle->GetTransform()->GetChild(i)->GetGameObject()->GetComponent<Text>()) {
                caption->SetColor(INK);
                Worded(caption, "consent_personalised_ads")->SetBestFit(true, 24.0f, BODY_SIZE);
            }
        // The factory's switch shows only its "on" knob; an "off" knob and the track's colour make
        // the off state read as a switch too.
        if (Image* track =
                toggle->TargetGraphic() ? dynamic_cast<Image*>(toggle->TargetGraphic()) : nullptr) {
            // The knob takes 80% of the track's height and stands 10% of it from the left edge: a
            // track 50 high gets a knob of 40 with a gap of 5.
            const float knob = track->GetRectTransform()->SizeDelta().y * 0.8f;
            offKnob = ui.MakeImage("OffKnob", track->GetTransform(),
                                   UIPlace{{0, 0.5f}, {0, 0.5f}, {knob, knob}, {knob * 0.1f, 0}, {0, 0.5f}},
                                   Color::White(), "UI/Circle");
            switchTrack = track;
        }
        Ref<PlaceholderAds> owner(this);
        // The choice is stored before the component is looked up, so it is kept even if there is
        // no view left to update.
        toggle->OnValueChanged.Add([owner](bool on) {
            PublisherSdk::SetPersonalisedAdsConsent(on);
            if (PlaceholderAds* a = owner.Get()) a->ShowSwitch(on);
        });
        personalisedToggle = toggle;
        // Gives the knob and the track a matching off state; personalisedToggle has to be set
        // first, since ShowSwitch works through it. PresentConsent puts in the stored choice
        // before the view opens.
        ShowSwitch(false);
        Ref<PlaceholderAds> self(this);
        privacyClose = ui.MakeButton("Close", t, UIPlace::At({0.5f, 0}, {560, 150}, {0, 220}), "Close",
                                     Style(PRIMARY, Color::White()), [self] {
                                         if (PlaceholderAds* a = self.Get()) a->OnPrivacyClose();
                                     });
        Worded(UIFactory::LabelOf(privacyClose.Get()), "ads_close");
        privacyView = go;
    }

    // The SDK's hooks.
    installed = this;
    // The hooks are registered after the views are built, so a request that arrives at once finds
    // something to show.
    Ref<PlaceholderAds> self(this);
    // With the component gone, the request is still answered so that the game does not wait: true
    // for an interstitial, false for a rewarded video, which pays nothing.
    PublisherSdk::SetAdPresenter([self](const AdRequest& request) {
        if (PlaceholderAds* a = self.Get())
            a->Present(request);
        else
            request.Complete(request.Kind == AdKind::Interstitial);
    });
    PublisherSdk::SetConsentPresenter([self](ConsentScreen screen) {
        if (PlaceholderAds* a = self.Get()) a->PresentConsent(screen);
    });
    PublisherSdk::SetCallScheduler([self](std::function<void()> call) {
        // Without a component there is no Update to run the call later, so it runs at once.
        if (PlaceholderAds* a = self.Get())
            a->Schedule(std::move(call));
        else if (call)
            call();
    });
    // Whatever the game asked for before the ads came.
    SetShown(bannerView, PublisherSdk::IsBannerShown());
    SetShown(crossPromoView, PublisherSdk::IsCrossPromoShown());
}

// --- ads -------------------------------------------------------------------------------------

void PlaceholderAds::Present(const AdRequest& request) {
    if (released) {
        // The same answer the hook gives when the component is gone.
        request.Complete(request.Kind == AdKind::Interstitial);
        return;
    }
    queue.push_back(request);
    // While an ad is showing the request stays queued; Finish calls ShowNext when that ad ends.
    if (!showing.active) ShowNext();
}

void PlaceholderAds::ShowNext() {
    // One ad holds the screen at a time, so callers may call this without checking first.
    if (queue.empty() || showing.active) return;
    showing.active = true;
    // The request is moved out before its slot is popped. The time and the number belong to the
    // previous ad and are reset with it.
    showing.request = std::move(queue.front());
    queue.pop_front();
    showing.elapsed = 0.0f;
    showing.shownNumber = -1;
    if (showing.request.Kind == AdKind::Interstitial) {
        // The button stays locked until Update sees the countdown end.
        if (Button* b = interstitialClose.Get()) b->SetInteractable(false);
        ShowCountdown(interstitialCloseLabel.Get(), {}, static_cast<int>(INTERSTITIAL_SECONDS));
        // Remembered so that Update rewrites the text just when the number changes.
        showing.shownNumber = static_cast<int>(INTERSTITIAL_SECONDS);
        SetShown(interstitialView, true);
    } else {
        // Set without notifying listeners; this empties the bar left full or partly full by the
        // previous video.
        if (Slider* s = rewardedProgress.Get()) s->SetValueWithoutNotify(0.0f);
        ShowCountdown(rewardedCountdown.Get(), "ads_reward_in", static_cast<int>(REWARDED_SECONDS));
        showing.shownNumber = static_cast<int>(REWARDED_SECONDS);
        SetShown(rewardedView, true);
    }
}

void PlaceholderAds::Finish(bool result) {
    if (!showing.active) return;
    // Taken into a local because ShowNext below may fill showing with the next request. active is
    // cleared first, since ShowNext refuses to work while it is set.
    AdRequest request = std::move(showing.request);
    showing.active = false;
    showing.request = {};
    SetShown(request.Kind == AdKind::Interstitial ? interstitialView : rewardedView, false);
    // The next ad takes the screen first, so an ad the game asks for from the callback waits its
    // turn behind it rather than replacing it.
    ShowNext();
    // Comes last, when the state is consistent again, because the game's code may call back into
    // Present from here.
    if (request.Complete) request.Complete(result);
}

void PlaceholderAds::OnInterstitialClose() {
    // A click that comes when no interstitial is up is ignored.
    if (!showing.active || showing.request.Kind != AdKind::Interstitial) return;
    // Checks the time itself besides the button's lock. The slack lets an elapsed time of 2.99995
    // pass for a limit of 3.
    if (showing.elapsed + DEADLINE_SLACK < INTERSTITIAL_SECONDS) return;
    Finish(true);
}

void PlaceholderAds::OnRewardedClose() {
    if (!showing.active || showing.request.Kind != AdKind::RewardedVideo) return;
    // Closing early reports false. A video that runs to its end is finished with true by Update.
    Finish(false);
}

void PlaceholderAds::ShowCountdown(Text* text, std::string_view key, int number) {
    if (!text) return;
    const std::string figure = std::to_string(number);
    // An empty key means the bare number, as on the interstitial's close button.
    if (key.empty()) {
        text->SetText(figure);
        return;
    }
    std::string words = Words(key);
    // "Reward in {0}" with 4 becomes "Reward in 4". A translation without the three characters {0}
    // gets the number added after a space, so it is still shown.
    if (const size_t at = words.find("{0}"); at != std::string::npos)
        words.replace(at, 3, figure);
    else
        words += " " + figure;
    text->SetText(words);
}

// --- words ------------------------------------------------------------------------------------

namespace {
// A text key and its built-in English words.
struct EnglishWords {
    const char* key;
    const char* words;
};
// What the screens say without a language table (and for a key the table lacks).
constexpr EnglishWords ENGLISH[] = {
    {"ads_advertisement", "Advertisement"},
    {"ads_open", "Open"},
    {"ads_more_games", "More games"},
    {"ads_close", "Close"},
    {"ads_reward_in", "Reward in {0}"},
    {"consent_heading", "Your privacy"},
    {"consent_body",
     "We and our partners use data to show ads that suit you. You can change this at any time in the "
     "privacy settings."},
    {"consent_settings", "Settings"},
    {"consent_accept", "Accept"},
    {"consent_privacy_heading", "Privacy settings"},
    {"consent_privacy_body",
     "Personalised ads are chosen from how you use your apps. Without them you still see ads, picked at "
     "random."},
    {"consent_personalised_ads", "Personalised ads"},
};
}  // namespace

std::string PlaceholderAds::Words(std::string_view key) const {
    // The order is the text source, then the English table, then the key itself. An empty answer
    // from the source counts as missing, so a gap in a language table still shows readable words.
    if (textSource) {
        std::string w = textSource(key);
        if (!w.empty()) return w;
    }
    for (const EnglishWords& e : ENGLISH)
        if (key == e.key) return e.words;
    return std::string(key);
}

Text* PlaceholderAds::Worded(Text* text, const char* key) {
    if (!text) return nullptr;
    // Kept for Reword, which sets the words again when the text source changes.
    worded.push_back({Ref<Text>(text), key});
    text->SetText(Words(key));
    // Returned so that calls such as SetBestFit can follow in the same expression.
    return text;
}

void PlaceholderAds::SetTextSource(TextSource source) {
    // Labels already built are reworded at once. With an empty source Words goes back to the
    // English table.
    textSource = std::move(source);
    Reword();
}

void PlaceholderAds::Reword() {
    // The countdown labels are not in this list. The rewarded one is rebuilt below from
    // shownNumber; the interstitial's needs words just at 0, since before that it shows a bare
    // number.
    for (const WordedText& w : worded)
        if (Text* t = w.text.Get()) t->SetText(Words(w.key));
    // The countdowns on screen now.
    if (showing.active && showing.request.Kind == AdKind::RewardedVideo)
        ShowCountdown(rewardedCountdown.Get(), "ads_reward_in", showing.shownNumber);
    else if (showing.active && showing.shownNumber == 0)
        if (Text* label = interstitialCloseLabel.Get()) label->SetText(Words("ads_close"));
}

// --- consent ---------------------------------------------------------------------------------

void PlaceholderAds::PresentConsent(ConsentScreen screen) {
    if (released) return;
    // The banner request opens the bottom sheet; other requests open the privacy settings.
    if (screen == ConsentScreen::Banner) {
        SetShown(consentView, true);
        return;
    }
    // The switch is brought to the stored choice before the view appears.
    ShowSwitch(PublisherSdk::PersonalisedAdsConsent());
    SetShown(privacyView, true);
}

void PlaceholderAds::ShowSwitch(bool on) {
    // Set without notifying, or showing the state would fire OnValueChanged and store a consent
    // the player has not given.
    if (Toggle* t = personalisedToggle.Get()) t->SetIsOnWithoutNotify(on);
    if (Image* k = offKnob.Get()) k->SetEnabled(!on);
    if (Image* track = switchTrack.Get()) track->SetColor(on ? PRIMARY : MUTED);
}

void PlaceholderAds::OnConsentAccept() {
    // Accepting stores consent to personalised ads without opening the settings.
    PublisherSdk::SetPersonalisedAdsConsent(true);
    SetShown(consentView, false);
}

void PlaceholderAds::OnConsentSettings() {
    SetShown(consentView, false);
    // Goes through the SDK rather than opening the view here, so the request takes the same way as
    // one made by the game.
    PublisherSdk::ShowPrivacySettings();
}

void PlaceholderAds::OnPrivacyClose() {
    // Closing the settings is a choice too: what the switch shows.
    if (!PublisherSdk::HasConsentChoice())
        if (Toggle* t = personalisedToggle.Get()) PublisherSdk::SetPersonalisedAdsConsent(t->IsOn());
    SetShown(privacyView, false);
    SetShown(consentView, false);
}

// --- late answers ----------------------------------------------------------------------------

void PlaceholderAds::Schedule(std::function<void()> call) {
    if (!call) return;
    if (released) {
        call();
        return;
    }
    // Stamped with the current frame; RunDeferred lets it run in a later one, so the caller
    // returns before its answer comes.
    deferred.push_back({Time::frameCount, std::move(call)});
}

void PlaceholderAds::RunDeferred(bool all) {
    if (deferred.empty()) return;
    running.clear();
    size_t kept = 0;
    for (size_t i = 0; i < deferred.size(); ++i) {
        // At frame 8, entries stamped 7, 7 and 8 split into two that run now and one that moves to
        // the front and waits. Both groups keep their order.
        if (all || deferred[i].frame < Time::frameCount)
            running.push_back(std::move(deferred[i]));
        else
            deferred[kept++] = std::move(deferred[i]);
    }
    // The list is cut to size before the calls run, since they may append to it through Schedule.
    deferred.resize(kept);
    // Answers may ask again; those wait for the next frame in `deferred`.
    for (Deferred& d : running)
        if (d.call) d.call();
    running.clear();
}

// --- frame -----------------------------------------------------------------------------------

void PlaceholderAds::Update() {
    // A released instance has given its hooks back and has nothing left to show.
    if (released) return;
    // Answers run before the banner and the card are compared with the SDK, so a change they make
    // shows in the same frame.
    RunDeferred(false);
    SetShown(bannerView, PublisherSdk::IsBannerShown());
    SetShown(crossPromoView, PublisherSdk::IsCrossPromoShown());
    if (!showing.active) return;

    // Real time: the game pauses itself (time scale 0) behind some of its ads.
    showing.elapsed += Time::unscaledDeltaTime;
    if (showing.request.Kind == AdKind::Interstitial) {
        // An interstitial does not end by itself: at zero its button unlocks, and the ad stays
        // until OnInterstitialClose.
        const float left = INTERSTITIAL_SECONDS - showing.elapsed;
        if (left <= DEADLINE_SLACK) {
            // shownNumber doubles as the mark that the button is open, so the label and the lock
            // change once.
            if (showing.shownNumber != 0) {
                showing.shownNumber = 0;
                if (Text* label = interstitialCloseLabel.Get()) label->SetText(Words("ads_close"));
                if (Button* b = interstitialClose.Get()) b->SetInteractable(true);
            }
        } else {
            // Rounded up so that the last second reads 1 rather than 0: 2.4 seconds left show 3.
            // The slack keeps 2.00005 from showing 3 when 2 is due.
            const int number = static_cast<int>(std::ceil(left - DEADLINE_SLACK));
            if (number != showing.shownNumber) {
                showing.shownNumber = number;
                ShowCountdown(interstitialCloseLabel.Get(), {}, number);
            }
        }
        return;
    }
    const float left = REWARDED_SECONDS - showing.elapsed;
    // The bar shows the share of time gone: 2 seconds of a 5-second video would be 0.4.
    if (Slider* s = rewardedProgress.Get()) s->SetValueWithoutNotify(showing.elapsed / REWARDED_SECONDS);
    if (left <= DEADLINE_SLACK) {
        Finish(true);
        // Finish may already have opened the next ad, so the rest of this frame must not go on
        // with the old time left.
        return;
    }
    const int number = static_cast<int>(std::ceil(left - DEADLINE_SLACK));
    if (number != showing.shownNumber) {
        showing.shownNumber = number;
        ShowCountdown(rewardedCountdown.Get(), "ads_reward_in", number);
    }
}

// --- removal ---------------------------------------------------------------------------------

void PlaceholderAds::OnDestroy() {
    // Destruction takes the cancelling path: Complete is not called and late answers are dropped.
    // After Uninstall this does nothing.
    Release(false);
}

void PlaceholderAds::Release(bool callBack) {
    if (released) return;
    // Set before the callbacks below run, so that requests made from them are answered at once and
    // a nested Release returns.
    released = true;
    // The hooks are cleared just by the instance that registered last; an older one going away
    // must not remove the hooks of its successor.
    if (installed == this) {
        installed = nullptr;
        PublisherSdk::SetAdPresenter(nullptr);
        PublisherSdk::SetConsentPresenter(nullptr);
        PublisherSdk::SetCallScheduler(nullptr);
    }
    // Taken out first: the game's callbacks may ask for more, which now completes at once.
    std::deque<AdRequest> ads;
    // The ad on screen goes first and the queue follows, so requests are settled in the order they
    // were made.
    if (showing.active) ads.push_back(std::move(showing.request));
    showing = {};
    for (AdRequest& r : queue) ads.push_back(std::move(r));
    queue.clear();
    // Moved to a local for the same reason as the ads; clear then leaves the member empty for
    // certain.
    std::vector<Deferred> answers = std::move(deferred);
    deferred.clear();
    // Views already destroyed with the object are skipped by SetShown.
    SetShown(interstitialView, false);
    SetShown(rewardedView, false);
    SetShown(consentView, false);
    SetShown(privacyView, false);
    SetShown(bannerView, false);
    SetShown(crossPromoView, false);

    for (AdRequest& r : ads) {
        if (callBack) {
            // As a player closing it: an interstitial has ended, a video was not watched out.
            if (r.Complete) r.Complete(r.Kind == AdKind::Interstitial);
        } else if (r.Cancel) {
            // The game is told that the request is dropped, without a result.
            r.Cancel();
        }
    }
    // Late answers run after the ads are settled, and just on the path that calls back.
    if (callBack)
        for (Deferred& d : answers)
            if (d.call) d.call();
}

// --- read-outs -------------------------------------------------------------------------------

bool PlaceholderAds::IsInterstitialShown() const {
    // The answer is the view's own active flag, and false once the view is gone.
    return Shown(interstitialView);
}
bool PlaceholderAds::IsRewardedShown() const {
    return Shown(rewardedView);
}
bool PlaceholderAds::IsBannerShown() const {
    return Shown(bannerView);
}
bool PlaceholderAds::IsCrossPromoShown() const {
    return Shown(crossPromoView);
}
bool PlaceholderAds::IsConsentBannerShown() const {
    return Shown(consentView);
}
bool PlaceholderAds::IsPrivacySettingsShown() const {
    return Shown(privacyView);
}
Button* PlaceholderAds::InterstitialCloseButton() const {
    // Null before Build has made the button and after it is gone, so callers have to check; the
    // other getters here behave alike.
    return interstitialClose.Get();
}
Text* PlaceholderAds::InterstitialCloseLabel() const {
    return interstitialCloseLabel.Get();
}
Button* PlaceholderAds::RewardedCloseButton() const {
    return rewardedClose.Get();
}
Text* PlaceholderAds::RewardedCountdownText() const {
    return rewardedCountdown.Get();
}
Button* PlaceholderAds::CrossPromoButton() const {
    return crossPromoCard.Get();
}
Button* PlaceholderAds::ConsentAcceptButton() const {
    return consentAccept.Get();
}
Button* PlaceholderAds::ConsentSettingsButton() const {
    return consentSettings.Get();
}
Toggle* PlaceholderAds::PersonalisedAdsToggle() const {
    return personalisedToggle.Get();
}
Button* PlaceholderAds::PrivacyCloseButton() const {
    return privacyClose.Get();
}
RectTransform* PlaceholderAds::BannerRect() const {
    GameObject* go = bannerView.Get();
    // The view is looked up first, because there is no rectangle to ask for once the banner is
    // gone.
    return go ? RectTransform::Get(go) : nullptr;
}
Canvas* PlaceholderAds::GetCanvas() const {
    return canvas.Get();
}

}  // namespace vornak::engine
