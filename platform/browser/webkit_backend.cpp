// The browser layer over WebKitGTK 4.1: the login window is a GTK window holding one web view. Page loads,
// script answers, input and the window's close all arrive through GTK's main loop, which the login pump runs
// one non-blocking pass at a time. The view's data (cookies, cache, storage) lives in a private in-memory
// profile that ends with the browser.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/browser/web_browser.h"
#include "platform/window/window.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(gunichar), "wide text is UCS-4 here");

// Read in the page's own DOM but from a script world of our own, so the page's scripts cannot stand in
// for the text.
constexpr const char* kBodyTextScript = "document.body ? document.body.innerText : ''";
constexpr const char* kScriptWorld = "zenthara-host";

std::string utf8(const std::wstring& text) {
  gchar* converted = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.data()),
                                    static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
  std::string result = converted ? converted : "";
  g_free(converted);
  return result;
}

std::wstring wide(const char* text) {
  if (!text) return {};
  glong count = 0;
  gunichar* converted = g_utf8_to_ucs4_fast(text, -1, &count);
  std::wstring result(reinterpret_cast<const wchar_t*>(converted), static_cast<size_t>(count));
  g_free(converted);
  return result;
}

bool gtkReady() {
  static const bool ready = gtk_init_check(nullptr, nullptr) != FALSE;
  return ready;
}

// The GTK window standing for a login window of the window layer.
class cGtkWindow final : public cWindowPresenter {
 public:
  explicit cGtkWindow(HWND window) : mHwnd(window) {
    wchar_t title[256];
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    (void)g_object_ref_sink(mWindow);
    gtk_window_set_title(GTK_WINDOW(mWindow), utf8(title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(mWindow), std::max<LONG>(client.right, 1),
                                std::max<LONG>(client.bottom, 1));
    gtk_window_move(GTK_WINDOW(mWindow), outer.left, outer.top);
    g_signal_connect(mWindow, "delete-event", G_CALLBACK(onDelete), this);
  }
  ~cGtkWindow() override { destroy(); }

  void show(int command) override {
    if (!mWindow) return;
    GtkWindow* window = GTK_WINDOW(mWindow);
    switch (command) {
      case SW_HIDE: gtk_widget_hide(mWindow); break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        gtk_widget_show(mWindow);
        gtk_window_iconify(window);
        break;
      case SW_SHOWMAXIMIZED:
        gtk_widget_show(mWindow);
        gtk_window_maximize(window);
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA: gtk_widget_show(mWindow); break;
      default: gtk_window_present(window); break;
    }
  }

  void setTitle(const std::wstring& title) override {
    if (mWindow) gtk_window_set_title(GTK_WINDOW(mWindow), utf8(title).c_str());
  }

  void destroy() override {
    if (!mWindow) return;
    g_signal_handlers_disconnect_by_data(mWindow, this);
    gtk_widget_destroy(mWindow);
    g_object_unref(mWindow);
    mWindow = nullptr;
  }

  HWND handle() const { return mHwnd; }
  GtkWidget* widget() const { return mWindow; }

 private:
  // The window manager's close button: the window procedure decides, as for WM_CLOSE on Windows.
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    PostMessageW(static_cast<cGtkWindow*>(self)->mHwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }

  HWND mHwnd;
  GtkWidget* mWindow = nullptr;
};

// Keys reach the view straight from GTK, the page first; a key message in the window layer's queue is not
// one the page has seen, so it takes the normal path.
class cGtkKeys final : public cInPlaceActiveObject {
 public:
  HRESULT translateAccelerator(const MSG&) override { return S_FALSE; }
};

class cWebKitBrowser final : public cWebBrowser {
 public:
  cWebKitBrowser(GtkWidget* window, cWebBrowserEvents& events) : mEvents(events) {
    mContext = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(mContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    mView = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(mContext));
    (void)g_object_ref_sink(mView);
    WebKitSettings* settings = webkit_web_view_get_settings(mView);
    // Software drawing: the login page needs no GPU, and machines without one draw it all the same.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    g_signal_connect(mView, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(mView, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(mView, "destroy", G_CALLBACK(onViewDestroyed), this);
    mCancel = g_cancellable_new();
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(mView));
    gtk_widget_show(GTK_WIDGET(mView));
    gtk_widget_grab_focus(GTK_WIDGET(mView));
  }

  ~cWebKitBrowser() override {
    // Script answers still on their way find their request cancelled and this browser untouched.
    g_cancellable_cancel(mCancel);
    g_object_unref(mCancel);
    g_signal_handlers_disconnect_by_data(mView, this);
    if (!mViewGone) gtk_widget_destroy(GTK_WIDGET(mView));
    g_object_unref(mView);
    g_object_unref(mContext);
    // Let the view's teardown reach its web and network processes while GTK is still pumped.
    for (int i = 0; i < 100 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
  }

  void navigate(const std::wstring& address) override {
    if (!mViewGone) webkit_web_view_load_uri(mView, utf8(address).c_str());
  }

  std::wstring locationUrl() override {
    return mViewGone ? std::wstring() : wide(webkit_web_view_get_uri(mView));
  }

  uint64_t document() override { return mDocument; }

  void requestBodyText(uint64_t document) override {
    if (mViewGone || document != mDocument) return;
    auto* request = new cScriptRequest{this, document};
    webkit_web_view_evaluate_javascript(mView, kBodyTextScript, -1, kScriptWorld, nullptr, mCancel,
                                        onBodyText, request);
  }

  cInPlaceActiveObject* inPlaceActiveObject() override { return mViewGone ? nullptr : &mKeys; }

 private:
  struct cScriptRequest {
    cWebKitBrowser* browser;
    uint64_t document;
  };

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* browser = static_cast<cWebKitBrowser*>(self);
    browser->mDocument = ++browser->mLoadCount;
    browser->mEvents.onDocumentComplete();
  }

  // A page's request for a new window (a link with a target, window.open). No second window is ever made.
  static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
    auto* browser = static_cast<cWebKitBrowser*>(self);
    bool cancel = false;
    browser->mEvents.onNewWindow(&cancel);
    if (!cancel) {
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      if (const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr)
        webkit_web_view_load_uri(view, uri);
    }
    return nullptr;
  }

  static void onViewDestroyed(GtkWidget*, gpointer self) {
    static_cast<cWebKitBrowser*>(self)->mViewGone = true;
  }

  static void onBodyText(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<cScriptRequest> request(static_cast<cScriptRequest*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
      // A cancelled request's browser is gone; any other failure leaves the page without a body text.
      g_error_free(error);
      return;
    }
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    g_object_unref(value);
    cWebKitBrowser* browser = request->browser;
    if (text && request->document == browser->mDocument)
      browser->mEvents.onBodyText(request->document, wide(text));
    g_free(text);
  }

  cWebBrowserEvents& mEvents;
  WebKitWebContext* mContext = nullptr;
  WebKitWebView* mView = nullptr;
  GCancellable* mCancel = nullptr;
  bool mViewGone = false;
  uint64_t mDocument = 0;
  uint64_t mLoadCount = 0;
  cGtkKeys mKeys;
};

class cWebKitBackend final : public cBrowserBackend {
 public:
  bool adoptWindow(HWND window) override {
    if (!IsWindow(window) || !gtkReady()) return false;
    auto gtkWindow = std::make_unique<cGtkWindow>(window);
    if (!setWindowPresenter(window, gtkWindow.get())) return false;
    // Windows destroyed since are dropped here; their handles may be reused.
    std::erase_if(mWindows, [](const auto& known) { return !known->widget(); });
    mWindows.push_back(std::move(gtkWindow));
    return true;
  }

  std::unique_ptr<cWebBrowser> createBrowser(HWND window, cWebBrowserEvents& events) override {
    for (const auto& known : mWindows) {
      if (known->handle() == window && known->widget() && !gtk_bin_get_child(GTK_BIN(known->widget())))
        return std::make_unique<cWebKitBrowser>(known->widget(), events);
    }
    return nullptr;
  }

  void pump() override {
    if (gtkReady()) g_main_context_iteration(nullptr, FALSE);
  }

 private:
  std::vector<std::unique_ptr<cGtkWindow>> mWindows;
};

cBrowserBackend* gInstalled = nullptr;

}  // namespace

cBrowserBackend& browserBackend() {
  static cWebKitBackend webKit;
  return gInstalled ? *gInstalled : webKit;
}

void setBrowserBackend(cBrowserBackend* backend) { gInstalled = backend; }
