// The firewall registration of the engine start, against this system (no firewall manager) and against a
// scripted manager for the branches a system with one takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/firewall.h"
#include "platform/system/system_facts.h"
#include "tests/support/log_capture.h"

namespace {

// Runs the firewall registration once against the host system and then against a scripted manager,
// and judges it by three results: the log lines, the value left in mFirewallState and the calls
// the manager recorded. A test sets the script fields of cScriptedFirewall first, hands the object
// to cFirewall and then calls registerApplication. The profile reads and writes that same object,
// so the records can still be read once the profile is gone. The refusal code has its top bit set,
// so SUCCEEDED is false for it.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005);

// A firewall manager that answers from its script and records what it was asked to add.
class cScriptedFirewall final : public cFirewallManager {
 public:
  // Holds a reference to the manager and no state of its own, so the manager must outlive the
  // profiles it hands out; the caller owns a profile through its unique_ptr.
  class cProfile final : public cFirewallProfile {
   public:
    explicit cProfile(cScriptedFirewall& owner) : mOwner(owner) {}
    bool firewallEnabled() override { return mOwner.enabled; }
    bool isAuthorized(const std::wstring& path) override {
      for (const auto& app : mOwner.authorised)
        if (app == path) return true;
      return false;
    }
    // Records the request before answering, so a refused attempt shows up in added as well; the
    // "adding refused" case relies on that.
    HRESULT addAuthorized(const std::wstring& path, const std::wstring& name) override {
      mOwner.added.emplace_back(path, name);
      return mOwner.addResult;
    }

   private:
    cScriptedFirewall& mOwner;
  };

  bool open() override {
    opened = exists;
    return exists;
  }
  HRESULT openLocalPolicy() override { return policyResult; }
  // The code and the pointer agree: a failing profileResult comes with null, a succeeding one with
  // a new profile.
  std::unique_ptr<cFirewallProfile> currentProfile(HRESULT& result) override {
    result = profileResult;
    return SUCCEEDED(profileResult) ? std::make_unique<cProfile>(*this) : nullptr;
  }
  // A counter and not a flag, so that a second close would fail the comparison with 1.
  void close() override { closed += 1; }

  bool exists = true;
  HRESULT policyResult = S_OK;
  HRESULT profileResult = S_OK;
  bool enabled = true;
  std::vector<std::wstring> authorised;
  HRESULT addResult = S_OK;

  bool opened = false;
  int closed = 0;
  std::vector<std::pair<std::wstring, std::wstring>> added;
};

class FirewallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    systemFacts().executablePath = [] { return std::string("/opt/zenthara/bin/zenthara"); };
  }

  cSystemFactsOverride mFacts;
  cLogCapture mLog;
};

const cLoggedLine kNotDetected{kLogInfo, "NOT: uyumlu bir güvenlik duvarı yazılımı saptanmadı"};
const cLoggedLine kDetected{
    kLogNote, "NOT: uyumlu bir güvenlik duvarı yazılımı saptandı, otomatik ayarlar uygulanıyor"};
const cLoggedLine kGaveUp{kLogInfo,
                          "Not: uyumlu bir güvenlik duvarı saptanmadı ya da ayar sırasında hata oluştu"};

}  // namespace

TEST_F(FirewallTest, ThisSystemHasNoFirewallManager) {
  cFirewall firewall;
  firewall.registerApplication();
  EXPECT_EQ(mLog.lines(), (std::vector<cLoggedLine>{kNotDetected, kGaveUp}));
  EXPECT_EQ(firewall.mFirewallState, -1);
  EXPECT_FALSE(firewall.isApplicationAuthorized(L"/opt/zenthara/bin/zenthara"));
}

TEST_F(FirewallTest, RegistrationBranches) {
  struct Case {
    const char* name;
    void (*script)(cScriptedFirewall&);
    std::vector<cLoggedLine> log;
    bool adds;
    // -1 when no profile was reached, 0 after a successful add, 1 when the program was already
    // authorised or the add was refused.
    int state;
  };
  const std::wstring path = L"/opt/zenthara/bin/zenthara";
  const Case cases[] = {
      {"no manager", [](cScriptedFirewall& f) { f.exists = false; }, {kNotDetected, kGaveUp}, false, -1},
      {"policy refused",
       [](cScriptedFirewall& f) { f.policyResult = kAccessDenied; },
       {kDetected, {kLogNote, "HATA: güvenlik duvarımı yazılımı ayarlara erişimi engelliyor"}, kGaveUp},
       false,
       -1},
      {"profile refused",
       [](cScriptedFirewall& f) { f.profileResult = kAccessDenied; },
       {kDetected,
        {kLogNote, "HATA: güvenlik duvarımı yazılımı ayarlara erişimi engelliyor (0x80070005)"},
        kGaveUp},
       false,
       -1},
      {"already authorised",
       [](cScriptedFirewall& f) { f.authorised = {L"/opt/zenthara/bin/zenthara"}; },
       {kDetected, {kLogInfo, "yazılım güvenlik duvarı ile zaten kayıtlı durumda"}},
       false,
       1},
      {"added",
       [](cScriptedFirewall& f) { f.enabled = false; },
       {kDetected, {kLogInfo, "güvenlik duvarı modülü için otomatik ayarlar başarı ile uygulandı"}},
       true,
       0},
      {"adding refused",
       [](cScriptedFirewall& f) { f.addResult = kAccessDenied; },
       {kDetected, {kLogInfo, "güvenlik duvarı modülü ayar yapılmasına izin vermiyor"}},
       true,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's log, so the lines of the previous case have to go first.
    mLog.clear();
    cScriptedFirewall manager;
    c.script(manager);
    cFirewall firewall(manager);
    firewall.registerApplication();
    EXPECT_EQ(mLog.lines(), c.log);
    EXPECT_EQ(firewall.mFirewallState, c.state);
    // The manager and policy are released whenever the manager was created.
    EXPECT_EQ(manager.closed, manager.opened ? 1 : 0);
    if (c.adds) {
      EXPECT_EQ(manager.added, (std::vector<std::pair<std::wstring, std::wstring>>{{path, L"Zenthara"}}));
    } else {
      EXPECT_TRUE(manager.added.empty());
    }
  }
}

TEST_F(FirewallTest, TheRealExecutableIsRegistered) {
  // Replaces the fixed path from SetUp, so the path registered is that of the running test binary,
  // to which /proc/self/exe links.
  systemFacts() = linuxSystemFacts();
  cScriptedFirewall manager;
  cFirewall firewall(manager);
  firewall.registerApplication();
  ASSERT_EQ(manager.added.size(), 1u);
  EXPECT_EQ(manager.added[0].first, utf8ToWide(std::filesystem::read_symlink("/proc/self/exe").string()));
}
