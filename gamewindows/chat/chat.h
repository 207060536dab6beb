// The chat manager: the ten channels, the line under edit and its channel, the whisper partners, the
// channels the server is to deliver, the friend and ban lists, and the windows that show them (chat frame
// with its pane and input line, filter popup, alert pane, item popup, contacts window, the two blocking
// switches, name menus). It turns typed lines into 'cfdc', the server's 'retc' lines into coloured lines, and
// is the program-wide way to tell the player something (addMessage, channels 8 and 9). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "gamewindows/chat/chat_records.h"

class cGridWindow;
class cTextInputWindow;
class cTextWindow;
class cWindow;
struct cWindowTable;

// A stored message of another player that the server delivered ('rofr').
struct cIncomingMessage {
  uint32_t mSenderId = 0;
  std::string mText;
};

class cChat {
 public:
  // Channels 0 to 6 have a toggle in the filter popup.
  static constexpr int kFilterChannels = 7;
  static constexpr uint32_t kAlertInterval = 1200;
  static constexpr uint32_t kShakeMs = 350;
  static constexpr float kPaneWidth = 314.0f;
  static constexpr float kDefaultPaneHeight = 208.0f;
  static constexpr float kLeastPaneHeight = 144.0f;
  static constexpr float kGreatestPaneHeight = 600.0f;
  static constexpr float kPaneStep = 16.0f;

  cChat();

  // The rows of the windows built at every game-loop activation, and of those built once (alert pane,
  // item popup), in building order.
  static const cWindowTable& windowTable();
  static const cWindowTable& lastingWindowTable();

  // A line of the program's own on a channel (8 information, 9 alert); texts beyond 511 bytes are cut.
  void addMessage(const std::string& text, int32_t channel);
  // A line from the server: dropped before the chat windows exist and from a banned sender.
  void onChatMessage(const cChatMessage& line);
  void showMessage(const cChatMessage& line);
  // Sends length bytes of text on the channel (typed text with its NUL; an item link's 24 bytes), after
  // subscribing the channel when it is not; whispers show their echo.
  void send(const char* text, uint32_t length, int32_t channel);
  // The input line to the channel of the letter (B L K G S R F), with its prefix and colour.
  void selectChannel(char letter);
  // The channel switch alone; false for a letter of no channel.
  bool selectChannelByKey(char letter);
  void startWhisper(const std::wstring& name, int32_t id);
  // Appends the word and a space to the input line and gives it the keyboard.
  void setInputText(const std::wstring& word);
  // After each character typed into the input line.
  void onInputKey(int key);
  void toggleChannelFilter(int32_t channel);
  // Per frame in the game loop, with the mouse buttons' state of the previous frame.
  void update(bool leftWasDown, bool rightWasDown);

  // The game loop's activation: the windows built (an earlier activation's removed first; the alert pane
  // and item popup built once), and the chat pane put in the user-interface manager's place of its own.
  void createWindows();
  // The manager's own chat pane given back (the game loop's deactivation).
  void restoreUiChatWindow();
  // The grow and shrink buttons.
  void resizePane(cWindow* button);

  // A 'cgcl' list: kind 0 friends, 1 the ban list; shown again when it is the list on show.
  void onContactList(int32_t kind, std::vector<cContact> contacts);
  void refreshContacts(int32_t list);
  // The record of that id in the list on show, or null.
  const cContact* findContact(int32_t id) const;
  // Sends 'ctfr', unless the lists already refuse the change (told on channel 8).
  void addContact(int32_t id, int32_t change);
  void onLineClick(int32_t button);
  // A right click on a column of the contacts window.
  void onContactMenu(cTextWindow* column);

  void toggleInvites();
  void toggleTrade();
  void toggleContactsWindow();
  void showFilterPopup();
  // The filter popup and the item popup hidden (the game loop's Escape).
  void hidePopups();
  // The item popup sized to the text its pane holds, kept on the screen.
  void fitItemPopup();
  // The input line has the keyboard.
  bool inputFocused() const;
  void focusInput();

  bool mInvitesAllowed = true;
  bool mTradeAllowed = true;

  // The windows (the user interface owns them).
  cWindow* mInviteSwitch = nullptr;
  cWindow* mTradeSwitch = nullptr;
  cGridWindow* mItemPopup = nullptr;
  cTextWindow* mItemPopupText = nullptr;
  cTextInputWindow* mInput = nullptr;
  cWindow* mChatFrame = nullptr;
  cWindow* mBottomStrip = nullptr;
  // The typing light: blinks while the input line has the keyboard.
  cWindow* mCaret = nullptr;
  cWindow* mNewLinesMarker = nullptr;
  cTextWindow* mChatPane = nullptr;
  cTextWindow* mSavedUiChatPane = nullptr;
  cWindow* mContactsButton = nullptr;
  cWindow* mHelpButton = nullptr;
  cWindow* mFilterButton = nullptr;
  cWindow* mShrinkButton = nullptr;
  cWindow* mGrowButton = nullptr;
  cWindow* mScrollUpButton = nullptr;
  cWindow* mScrollDownButton = nullptr;
  cWindow* mScrollBottomButton = nullptr;
  cWindow* mFilterPopup = nullptr;
  cWindow* mFilterToggles[kFilterChannels] = {};
  cWindow* mFilterLabels[kFilterChannels] = {};
  cTextWindow* mAlertPane = nullptr;
  cWindow* mContactsWindow = nullptr;
  cWindow* mContactsCloseButton = nullptr;
  cWindow* mContactTabs = nullptr;
  cWindow* mFriendsTab = nullptr;
  cWindow* mBannedTab = nullptr;
  cTextWindow* mNameColumn = nullptr;
  cTextWindow* mLevelColumn = nullptr;
  cTextWindow* mZoneColumn = nullptr;

  int32_t mPrefixLength = 0;
  float mPaneWidth = kPaneWidth;
  float mPaneHeight = kDefaultPaneHeight;
  float mAlertWidth = 500.0f;
  float mAlertHeight = 130.0f;
  float mAlertLeft = 0.0f;
  float mAlertTop = 0.0f;
  float mContactsWidth = 215.0f;
  float mContactsHeight = 319.0f;

  uint32_t mAlertInterval = kAlertInterval;
  uint32_t mAlertTimeLeft = 0;
  uint32_t mAlertLastTime = 0;
  uint32_t mAlertLineCount = 0;

  cChatChannel mChannels[kChatChannelCount];
  // Bit (1 << channel): the channels the server is to deliver.
  uint32_t mChannelMask = 0xFFFFFFFF;
  // 160 characters and the six of "Söyle:".
  int32_t mMaxInputLength = 166;
  int32_t mPreviousChannel = CHAT_SAY;
  int32_t mCurrentChannel = CHAT_SAY;
  int32_t mWhisperTargetId = 0;
  std::wstring mWhisperTargetName;
  int32_t mLastTargetId = 0;
  std::wstring mLastTargetName;
  int32_t mLastSenderId = 0;
  std::wstring mLastSenderName;
  // Lines arrived while the pane was scrolled up.
  bool mUnseenLines = false;
  std::vector<cContact> mBanList;
  std::vector<cContact> mFriendList;
  int32_t mShownList = CONTACTS_FRIENDS;
  // Online friends' name colours by class.
  uint32_t mClassColours[3] = {0xFFFF3333, 0xFF3333FF, 0xFF33FF33};
  // The clock time of the typing light's last blink.
  uint32_t mCaretBlinkTime = 0;
  // The chat pane stands in the user-interface manager's place of its own.
  bool mPaneInstalled = false;
  // The stored messages the server delivered for the player, oldest first.
  std::vector<cIncomingMessage> mIncomingMessages;

 private:
  boost::signals2::scoped_connection mPopupsCloseOnWalk;
  // The input line reset to the current channel's prefix, in its colour.
  void showChannelPrefix();
  void setInputPrefix(const std::wstring& prefix, uint32_t colour);
  void removeWindows();
  // The frame's height and picture and the pane's size for the pane height.
  void fitFrameToPaneHeight();
  void showAlert(const std::string& text);
  void updateCaret();
  void updateAlertPane();
  void updateUnseenLines();
  void closeFilterPopup(bool leftWasDown, bool rightWasDown);
  void updateHotKeys();
  void subscribe(int32_t channel);
  void showFilterToggle(int32_t channel);
  void showSwitches();
  void openNameMenu(int32_t id, const std::string& name);
  void openItemPopup(const cItemLink& link);
};

extern cChat kChat;
