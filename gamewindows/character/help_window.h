// The help book: named books of pages read from "base\helps.xml", one window that shows a page, and two
// arrows that leaf through the book. Every window's help button opens its book by name. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cGridWindow;
class cTextWindow;
class cWindow;
struct cWindowTable;

struct cHelpParagraph {
  std::wstring mText;
  uint32_t mColor = 0xFFFFFFFF;
};

struct cHelpPage {
  std::wstring mHeader;
  std::vector<cHelpParagraph> mParagraphs;
};

struct cHelpBook {
  // Compared byte for byte.
  std::string mName;
  std::vector<cHelpPage> mPages;
};

class cHelpWindow {
 public:
  static constexpr const char* kLibraryFile = "base\\helps.xml";

  static const cWindowTable& windowTable();

  // The game loop's activation: the window built (an earlier one removed) and the books read afresh.
  void create();
  // The books of the library file in file order; a wrong element ends the reading, logged, and the books
  // finished before it stay. A missing or unreadable file gives no books.
  void readLibrary(const char* path);
  // The window shown at the first page of the first book of that name, or with the not-found line.
  void openBook(const std::string& name);
  void showPage();
  // The arrows' click: direction 0 the page before, 1 the page after; no wrap-around.
  static void onPageButton(cWindow* button, intptr_t direction);
  void turnPage(intptr_t direction);

  cGridWindow* mWindow = nullptr;
  float mWidth = 216.0f;
  float mHeight = 192.0f;
  cTextWindow* mTextPane = nullptr;
  cWindow* mNextButton = nullptr;
  cWindow* mPrevButton = nullptr;
  cWindow* mPageCounter = nullptr;
  std::vector<cHelpBook> mBooks;
  int32_t mCurrentBook = -1;
  int32_t mPageCount = 0;
  int32_t mCurrentPage = 0;
};

extern cHelpWindow kHelpWindow;
