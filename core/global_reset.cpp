// The reset of the client's globals across the libraries a program links.
#include "core/global_reset.h"

#include <algorithm>

#include "core/platform.h"
#include "core/random.h"

namespace {

// Stable, so plain values listed after the same object, which share one place, keep their table
// order.
void sortByPlace(std::vector<const cRenewal*>& renewals) {
  std::stable_sort(renewals.begin(), renewals.end(),
                   [](const cRenewal* a, const cRenewal* b) { return a->place < b->place; });
}

// The result points into the tables, which must outlive it.
std::vector<const cRenewal*> inPlaceOrder(std::initializer_list<cRenewals> tables) {
  std::vector<const cRenewal*> ordered;
  for (cRenewals table : tables)
    for (const cRenewal& renewal : table) ordered.push_back(&renewal);
  sortByPlace(ordered);
  return ordered;
}

// Everything is destroyed before anything is made: places 2, 3, 6 go as 6, 3, 2 and return as 2,
// 3, 6.
void renew(const std::vector<const cRenewal*>& ordered) {
  for (auto renewal = ordered.rbegin(); renewal != ordered.rend(); ++renewal) (*renewal)->destroy();
  for (const cRenewal* renewal : ordered) renewal->construct();
}

}  // namespace

void renewGlobals(std::initializer_list<cRenewals> tables) { renew(inPlaceOrder(tables)); }

std::vector<std::string> renewedNames(std::initializer_list<cRenewals> tables) {
  std::vector<std::string> names;
  // Start-up steps have a null name and are skipped.
  for (const cRenewal* renewal : inPlaceOrder(tables))
    if (renewal->name) names.emplace_back(renewal->name);
  return names;
}

void restartSeedAndLog() {
  crtSrand(1);  // the runtime's seed at start
  cThisPlatform::resetLog();
}

void resetLibraries(std::initializer_list<cLibraryReset> libraries) {
  // A separate pass, so no library releases anything while another's threads still run. Either
  // hook may be null.
  for (const cLibraryReset& library : libraries)
    if (library.stop) library.stop();
  for (const cLibraryReset& library : libraries)
    if (library.release) library.release();
  std::vector<const cRenewal*> ordered;
  for (const cLibraryReset& library : libraries)
    for (const cRenewal& renewal : library.renewals) ordered.push_back(&renewal);
  // Sorted across all libraries together, since their places interleave.
  sortByPlace(ordered);
  renew(ordered);
  // Comes last, so random numbers drawn or lines logged during the renewal leave no trace.
  restartSeedAndLog();
}
