// The panel package: hooks in order, states and their numbers, requests queued mid-animation,
// lookup by type, open at start, and panels whose subclass skips the base's creation handling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/panels/PanelManager.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

// Writes every hook into a shared journal, and can act from inside a hook.
class JournalPanel : public Panel {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tag = "A";
    bool closeOnOpen = false;
    bool closeOnOpenEnd = false;
    bool openOnClose = false;
    void OnInit() override { Note("OnInit"); }
    void OnOpen() override {
        Note("OnOpen");
        if (closeOnOpen) Close();
    }
    void OnOpenEnd() override {
        Note("OnOpenEnd");
        if (closeOnOpenEnd) Close();
    }
    void OnClose() override {
        Note("OnClose");
        if (openOnClose) {
            openOnClose = false;
            Open();
        }
    }
    void OnCloseEnd() override { Note("OnCloseEnd"); }
    void PanelUpdate() override { Note("PanelUpdate"); }

private:
    void Note(const char* hook) {
        if (journal) journal->push_back(tag + ":" + hook + "@" + PanelStateName(State()));
    }
};

class OtherPanel : public JournalPanel {};

// Its creation handling does not run the base's (as some game panels do).
class NoBasePanel : public Panel {
public:
    int inits = 0, opens = 0, updates = 0;
    void Awake() override {}
    void OnInit() override { ++inits; }
    void OnOpen() override { ++opens; }
    void PanelUpdate() override { ++updates; }
};

// Its opening and closing take a while, as an animation would.
class SlowPanel : public JournalPanel {
public:
    void FinishOpen() { FinishOpening(); }
    void FinishClose() { FinishClosing(); }

protected:
    void PlayOpenAnimation() override {}
    void PlayCloseAnimation() override {}
};

class PanelTest : public test::SceneHarness {
protected:
    template <typename T>
    T* Add(const char* name, const char* tag = "A") {
        auto* p = Make(name)->AddComponent<T>();
        if constexpr (std::is_base_of_v<JournalPanel, T>) {
            p->journal = &journal;
            p->tag = tag;
        }
        return p;
    }
    std::vector<std::string> journal;
};

TEST_F(PanelTest, StateNumbersAreThePackagesContract) {
    EXPECT_EQ(static_cast<int>(PanelState::Closed), 0);
    EXPECT_EQ(static_cast<int>(PanelState::Opened), 1);
    EXPECT_EQ(static_cast<int>(PanelState::Closing), 2);
    EXPECT_EQ(static_cast<int>(PanelState::Opening), 3);
    EXPECT_EQ(static_cast<int>(PanelState::WaitingToClose), 4);
    EXPECT_EQ(static_cast<int>(PanelState::WaitingToOpen), 5);
}

TEST_F(PanelTest, HooksRunInOrderAndUpdateOnlyWhileOpen) {
    auto* p = Add<JournalPanel>("Panel");
    int opened = 0, closed = 0;
    p->OnPanelOpen.Add([&] { ++opened; });
    p->OnPanelClose.Add([&] { ++closed; });
    StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnInit@Closed"}));
    journal.clear();
    p->Open();
    p->Open();  // already open: nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnOpen@Opening", "A:OnOpenEnd@Opened"}));
    StepFrames(2);
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[2], "A:PanelUpdate@Opened");
    journal.clear();
    p->Close();
    p->Close();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnClose@Closing", "A:OnCloseEnd@Closed"}));
    StepFrames(2);
    EXPECT_EQ(journal.size(), 2u);  // closed: no updates
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    p->Toggle();
    EXPECT_TRUE(p->IsOpened());
    p->Toggle();
    EXPECT_TRUE(p->IsClosed());
}

TEST_F(PanelTest, RequestsFromInsideHooksAreQueuedNotLost) {
    // Closing from OnOpen waits for the opening to end, then closes.
    auto* a = Add<JournalPanel>("A", "A");
    a->closeOnOpen = true;
    a->Open();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnInit@Closed", "A:OnOpen@Opening", "A:OnOpenEnd@Opened",
                                                 "A:OnClose@Closing", "A:OnCloseEnd@Closed"}));
    EXPECT_TRUE(a->IsClosed());
    // A flash that closes itself when its opening ends.
    journal.clear();
    auto* b = Add<JournalPanel>("B", "B");
    b->closeOnOpenEnd = true;
    b->Open();
    EXPECT_TRUE(b->IsClosed());
    EXPECT_EQ(journal.back(), "B:OnCloseEnd@Closed");
    // Opening from OnClose reopens once the closing ends.
    journal.clear();
    auto* c = Add<JournalPanel>("C", "C");
    c->Open();
    c->openOnClose = true;
    journal.clear();
    c->Close();
    EXPECT_EQ(journal, (std::vector<std::string>{"C:OnClose@Closing", "C:OnCloseEnd@Closed",
                                                 "C:OnOpen@Opening", "C:OnOpenEnd@Opened"}));
    EXPECT_TRUE(c->IsOpened());
}

TEST_F(PanelTest, WaitingStatesWhileAnAnimationRuns) {
    auto* p = Add<SlowPanel>("Slow");
    p->Open();
    EXPECT_EQ(p->State(), PanelState::Opening);
    EXPECT_TRUE(p->IsOpenOrOpening());
    StepFrames(1);
    EXPECT_EQ(journal.back(), "A:PanelUpdate@Opening");  // updates while opening too
    p->Close();
    EXPECT_EQ(p->State(), PanelState::WaitingToClose);
    EXPECT_TRUE(p->IsWaitingToClose());
    EXPECT_FALSE(p->IsOpenOrOpening());
    p->Open();  // calls the queued close off
    EXPECT_EQ(p->State(), PanelState::Opening);
    p->Close();
    p->FinishOpen();
    EXPECT_EQ(p->State(), PanelState::Closing);
    EXPECT_TRUE(p->IsClosing());
    p->Open();
    EXPECT_EQ(p->State(), PanelState::WaitingToOpen);
    EXPECT_TRUE(p->IsOpenOrOpening());
    p->FinishClose();
    EXPECT_EQ(p->State(), PanelState::Opening);
    p->FinishOpen();
    EXPECT_EQ(p->State(), PanelState::Opened);
}

TEST_F(PanelTest, FoundByTypeAndOpenedAtStart) {
    auto* a = Add<JournalPanel>("A", "A");
    auto* other = Add<OtherPanel>("Other", "O");
    other->OpenAtStart = true;
    EXPECT_EQ(PanelManager::Get<OtherPanel>(), other);
    EXPECT_EQ(PanelManager::Get<JournalPanel>(), a);  // the first of the type (or derived) in scene order
    EXPECT_EQ(PanelManager::Get<SlowPanel>(), nullptr);
    EXPECT_TRUE(other->IsInitialized());  // a lookup initialises
    EXPECT_TRUE(other->IsClosed());
    StepFrames(1);
    EXPECT_TRUE(other->IsOpened());
    EXPECT_TRUE(a->IsClosed());
    // A panel built later is found too, and lookups go through the static shorthands.
    auto* late = Add<SlowPanel>("Late", "L");
    EXPECT_EQ(PanelManager::Open<SlowPanel>(), late);
    EXPECT_EQ(late->State(), PanelState::Opening);
    // Inactive objects hold findable panels.
    late->GetGameObject()->SetActive(false);
    EXPECT_EQ(PanelManager::Get<SlowPanel>(), late);
    // Opened from another panel: it remembers where from.
    a->Open(other);
    EXPECT_EQ(a->PreviousPanel(), other);
    EXPECT_EQ(Panel::Of(a->GetGameObject()), a);
}

TEST_F(PanelTest, PanelsWithoutTheBaseCreationHandlingStillWork) {
    auto* p = Make("No Base")->AddComponent<NoBasePanel>();
    p->OpenAtStart = true;
    StepFrames(3);
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(p->opens, 1);
    EXPECT_EQ(p->updates, 3);
    EXPECT_TRUE(p->IsOpened());
}

TEST_F(PanelTest, DestroyedPanelsDropOutOfLookupAndUpdates) {
    auto* a = Add<JournalPanel>("A", "A");
    auto* b = Add<OtherPanel>("B", "B");
    a->Open();
    b->Open();
    Scene::Destroy(a->GetGameObject());
    StepFrames(1);
    journal.clear();
    StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:PanelUpdate@Opened"}));
    EXPECT_EQ(PanelManager::Get<JournalPanel>(), b);
}

}  // namespace
}  // namespace vornak::engine
