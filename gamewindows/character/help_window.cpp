// The help book: its window from a table, the library read through the DOM tree (Library, Book, Page,
// Paragraph), and the pages shown one at a time with their counter.
#include "gamewindows/character/help_window.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <cstdio>
#include <stdexcept>

#include "core/dom_node.h"
#include "core/platform.h"
#include "core/text.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

// Loads a library of books from XML into nested vectors and shows one page of one book in a small
// window. create builds the window from the row table and then fills mBooks through readLibrary,
// so it has to run before openBook can find anything. openBook picks the book by name and sets
// mCurrentBook, mPageCount and mCurrentPage; turnPage moves mCurrentPage within those limits, and
// showPage draws the page the two indices name. Errors in the library's structure are thrown as
// exceptions and end in a log line.
constexpr uint32_t kWhite = 0xFFFFFFFF;

using enum eRowKind;
using enum eRowFont;
using H = cHelpWindow;

// The arrows' pictures are turned a quarter turn once built.
// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&H::mWindow>, .kind = kFrame, .depth = 0, .rect = {centred(216, -250), centred(192), 216, 192},
     .visible = false, .text = L"Yardım", .font = k9, .textColour = kWhite, .draggable = true, .closeBox = true},
    {.keep = keep<&H::mNextButton>, .kind = kIconButton, .rect = {216 - 32, 192 - 15, 15, 15},
     .piece = skin::kHelpNextArrow, .onClick = H::onPageButton, .data = 1, .noClip = true},
    {.keep = keep<&H::mPrevButton>, .kind = kIconButton, .rect = {216 - 48, 192 - 15, 15, 15},
     .piece = skin::kHelpPreviousArrow, .onClick = H::onPageButton, .data = 0, .noClip = true},
    {.keep = keep<&H::mTextPane>, .kind = kTextWindow, .rect = {16, 16, 184, 160}, .font = k9, .clipText = true,
     .maxLines = 40, .mouseTransparent = true},
    {.keep = keep<&H::mPageCounter>, .kind = kLabel, .rect = {216 - 48, 192 - 32, 64, 16}, .textColour = kWhite,
     .noClip = true},
};
// clang-format on
constexpr cWindowTable kTable{"help book", kRows};

void turnPicture(cWindow* window, const skin::cPiece& piece) {
  if (window) window->setTextureRectRotated(piece.x, piece.y, piece.w, piece.h);
}

// A missing attribute reads as an empty string, so a page without a header is no error. The result
// refers into the node or to the static kNone, so use it only while the node exists.
const std::string& attribute(const cDomNode& node, const char* name) {
  static const std::string kNone;
  const auto found = node.mAttributes.find(name);
  return found == node.mAttributes.end() ? kNone : found->second;
}

// The format must hold %1% for the node's name. The exception leaves all of readLibrary's loops at
// once and is caught at its end.
[[noreturn]] void wrongElement(const char* format, const cDomNode& node) {
  throw std::runtime_error((boost::format(format) % node.mName).str());
}

cHelpParagraph readParagraph(const cDomNode& node) {
  cHelpParagraph paragraph;
  paragraph.mText = toWide(attribute(node, "text"));
  const auto colour = node.mAttributes.find("color");
  if (colour == node.mAttributes.end()) return paragraph;
  try {
    // Reads plain decimal only: white has to stand as 4294967295, while 0xFFFFFFFF or an empty
    // value throws and ends in colour 0. Without the attribute the paragraph keeps its default
    // white.
    paragraph.mColor = boost::lexical_cast<unsigned int>(colour->second);
  } catch (const boost::bad_lexical_cast& error) {
    // A bad value costs only the colour: the exception stops here, so the text is kept and the
    // reading goes on.
    paragraph.mColor = 0;
    cThisPlatform::log(kLogError,
                       " ERROR '%s' : newPara.mColor = lexical_cast< unsigned int >( color->second );",
                       error.what());
  }
  return paragraph;
}

}  // namespace

const cWindowTable& cHelpWindow::windowTable() { return kTable; }

void cHelpWindow::create() {
  mCurrentBook = 0;
  mCurrentPage = 0;
  // With no pages counted, the arrows change nothing until openBook has found a book.
  mPageCount = 0;
  // An earlier activation's window goes; its books are read afresh.
  if (mWindow) kUIManager.removeWindow(mWindow);
  mWindow = nullptr;
  mTextPane = nullptr;
  mNextButton = mPrevButton = mPageCounter = nullptr;
  buildWindows(kTable, *this);
  turnPicture(mNextButton, skin::kHelpNextArrow);
  turnPicture(mPrevButton, skin::kHelpPreviousArrow);
  // readLibrary appends to mBooks, so without this a second create would hold the books twice.
  mBooks.clear();
  readLibrary(kLibraryFile);
}

void cHelpWindow::readLibrary(const char* path) {
  try {
    cDomNode document;
    if (!document.load(path)) return;
    if (document.mChildren.empty() || document.mChildren.front().mName != "Library")
      throw std::runtime_error("Node Name 'Library' doesn't exist in helps.xml.");
    for (const cDomNode& bookNode : document.mChildren.front().mChildren) {
      if (bookNode.mName != "Book") wrongElement("Cannot parse %1% book node", bookNode);
      // Filled completely before it joins mBooks, so an exception in one of its pages discards the
      // whole book. With a wrong element in the third book, the first two stay.
      cHelpBook book;
      book.mName = attribute(bookNode, "name");
      for (const cDomNode& pageNode : bookNode.mChildren) {
        if (pageNode.mName != "Page") wrongElement("Cannot parse %1% page node", pageNode);
        cHelpPage page;
        page.mHeader = toWide(attribute(pageNode, "header"));
        for (const cDomNode& paragraphNode : pageNode.mChildren) {
          if (paragraphNode.mName != "Paragraph")
            wrongElement("Cannot parse %1% paragraph node", paragraphNode);
          page.mParagraphs.push_back(readParagraph(paragraphNode));
        }
        book.mPages.push_back(std::move(page));
      }
      mBooks.push_back(std::move(book));
    }
  } catch (const std::exception& error) {
    if (*error.what())
      cThisPlatform::log(kLogError, "Error while parsing '%s' : %s", path, error.what());
    else
      cThisPlatform::log(kLogError, "Error while parsing '%s'", path);
  }
}

void cHelpWindow::openBook(const std::string& name) {
  if (!mWindow) return;
  mWindow->show(true, false);
  kUIManager.bringToFront(mWindow);
  // Stays -1 when no name matches, which makes showPage return at once and selects the not-found
  // line below.
  mCurrentBook = -1;
  mPageCount = 0;
  for (size_t i = 0; i < mBooks.size(); ++i) {
    if (mBooks[i].mName != name) continue;
    mCurrentBook = static_cast<int32_t>(i);
    mPageCount = static_cast<int32_t>(mBooks[i].mPages.size());
    mCurrentPage = 0;
    // A book without pages shows an empty page and "0/0".
    if (mPageCount > 0) {
      showPage();
      return;
    }
    break;
  }
  // Reached by an unknown name and by a book without pages; only the unknown name gets a message.
  if (mTextPane) {
    mTextPane->clear();
    if (mCurrentBook < 0) mTextPane->addText(kWhite, false, L"Cannot find the book : " + toWide(name));
  }
  if (mPageCounter) mPageCounter->setText(L"0/0");
}

void cHelpWindow::showPage() {
  if (mCurrentBook < 0 || static_cast<size_t>(mCurrentBook) >= mBooks.size()) return;
  const cHelpBook& book = mBooks[static_cast<size_t>(mCurrentBook)];
  if (mCurrentPage < 0 || static_cast<size_t>(mCurrentPage) >= book.mPages.size()) return;
  const cHelpPage& page = book.mPages[static_cast<size_t>(mCurrentPage)];
  if (mTextPane) {
    mTextPane->clear();
    mTextPane->addText(kWhite, false, page.mHeader);
    mTextPane->setLastLineFont(kFontManager.mVerdanaBold10);
    // Texts stand as they are: nothing in them is read as a format.
    for (const cHelpParagraph& paragraph : page.mParagraphs)
      mTextPane->addText(paragraph.mColor, false, paragraph.mText);
  }
  if (mPageCounter) {
    // Two ints of at most 11 characters, the slash and the closing zero need 24 places, so 32 are
    // enough.
    wchar_t counter[32];
    std::swprintf(counter, 32, L"%d/%d", mCurrentPage + 1, static_cast<int>(book.mPages.size()));
    mPageCounter->setText(counter);
  }
}

void cHelpWindow::onPageButton(cWindow*, intptr_t direction) { kHelpWindow.turnPage(direction); }

void cHelpWindow::turnPage(intptr_t direction) {
  // In a book of three pages mCurrentPage runs from 0 to 2: at 2 the test 2 + 1 < 3 fails and the
  // click changes nothing. A direction other than 0 or 1 is ignored.
  if (direction == 0 && mCurrentPage != 0) {
    --mCurrentPage;
    showPage();
  } else if (direction == 1 && mCurrentPage + 1 < mPageCount) {
    ++mCurrentPage;
    showPage();
  }
}
