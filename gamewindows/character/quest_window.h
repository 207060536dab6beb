// Quests: an NPC's offer in the small dialog "Görev al", where the player accepts ('acsq') or rejects it,
// and the player's quest list "Görevler" with each quest's objectives and description, where the player
// may delete one ('dlds'). The server offers ('iufq'), adds ('adqo') and removes ('cmiq') quests.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "ui/windows/text_window.h"

struct cWindowTable;
class cWindow;

// A quest payload as the server's command carries it: the texts are Windows-1254, each already ended at its
// first NUL.
struct cQuestPayload {
  int32_t mId = 0;
  int32_t mWord = 0;
  std::string mTitle;
  std::string mObjectives;
  std::string mDescription;
};

struct cQuest {
  int32_t mId = 0;
  int32_t mWord = 0;  // kept with the quest; nothing depends on it
  std::vector<cTextBlock> mTitle;
  std::vector<cTextBlock> mObjectives;
  std::vector<cTextBlock> mDescription;
};

// The lines of a quest text: its pieces between '|', the empty ones left out.
std::vector<std::string> splitQuestText(const std::string& text);

class cQuestWindow {
 public:
  static constexpr uint32_t kTitleColour = 0xFFAAFF00;
  static constexpr uint32_t kTextColour = 0xFFFFFFFF;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF00;

  static const cWindowTable& windowTable();

  // The game loop's start: both windows (hidden); a later start builds them afresh and shows the list kept.
  void create();
  // A new quest from the payload, now the pending one (the one before it freed).
  void parseQuest(const cQuestPayload& payload);
  // 'iufq': the offer dialog with the quest; an offer still open is replaced without an answer.
  void showOffer(const cQuestPayload& payload);
  // The pending quest joins the list (the list is rebuilt by the caller).
  void addPendingQuest();
  // 'adqo': a quest the server adds joins the list; an offer that is open stays open.
  void addQuest(const cQuestPayload& payload);
  // The accept button: 'acsq', and the quest joins the list.
  void acceptQuest();
  // The reject button, and the game loop when the player walks away: nothing is sent.
  void closeOffer();
  // The delete button: the question, whose OK deletes the selected quest ('dlds').
  void deleteQuest();
  void confirmDelete();
  // 'cmiq': the first quest with that id leaves the list.
  void removeQuest(int32_t id);
  void rebuildList();
  // A click on the list: the line under the cursor, when it belongs to a quest.
  void selectQuest(const cTextWindowLine& line);
  static void showQuestText(cTextWindow* window, const cQuest& quest);
  void toggle();
  // The game loop is left: no offer, no quests.
  void reset();

  const cQuest* pending() const { return mPending.get(); }
  const std::deque<std::unique_ptr<cQuest>>& quests() const { return mQuests; }
  const cQuest* selected() const { return mSelected; }

  float mOfferWidth = 240.0f;
  float mOfferHeight = 240.0f;
  float mWindowWidth = 230.0f;
  float mWindowHeight = 409.0f;

  cWindow* mOffer = nullptr;
  cWindow* mOfferFrame = nullptr;
  cTextWindow* mOfferText = nullptr;
  cWindow* mAcceptButton = nullptr;
  cWindow* mRejectButton = nullptr;
  cWindow* mOfferUpButton = nullptr;
  cWindow* mOfferDownButton = nullptr;
  cWindow* mWindow = nullptr;
  cTextWindow* mList = nullptr;
  cWindow* mListUpButton = nullptr;
  cWindow* mListDownButton = nullptr;
  cWindow* mDeleteButton = nullptr;
  cTextWindow* mDetail = nullptr;
  cWindow* mDetailUpButton = nullptr;
  cWindow* mDetailDownButton = nullptr;
  cWindow* mHelpButton = nullptr;
  cWindow* mCloseButton = nullptr;

 private:
  void listNewestQuest();

  std::unique_ptr<cQuest> mPending;
  std::deque<std::unique_ptr<cQuest>> mQuests;
  cQuest* mSelected = nullptr;
  boost::signals2::scoped_connection mOfferClosesOnWalk;
};

extern cQuestWindow kQuestWindow;
