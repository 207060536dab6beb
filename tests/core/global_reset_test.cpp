// The reset of globals across libraries: whatever tables a program links, their globals are destroyed in the
// reverse of the construction order and made again in it, a plain value just after the object it follows, and
// every library stops its threads before any releases what it holds.
#include "core/global_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gSteps;

template <char kName>
void destroyed() {
  gSteps.push_back(std::string("~") + kName);
}
template <char kName>
void constructed() {
  gSteps.push_back(std::string(1, kName));
}
template <char kName>
constexpr cRenewal renewalAt(int place) {
  return {nullptr, place, destroyed<kName>, constructed<kName>};
}

// Two libraries whose objects interleave in the order: a (Timer), b (XmlParser) with its value v, c
// (Physics).
constexpr cRenewal kLower[] = {
    renewalAt<'a'>(objectPlace(eConstruction::kTimerOrder)),
    renewalAt<'c'>(objectPlace(eConstruction::kPhysicsOrder)),
};
constexpr cRenewal kUpper[] = {
    renewalAt<'v'>(valuePlace(eConstruction::kXmlParserOrder)),
    renewalAt<'b'>(objectPlace(eConstruction::kXmlParserOrder)),
};

TEST(GlobalReset, GlobalsAreRenewedInTheConstructionOrderAcrossTheTablesOfEveryLibrary) {
  gSteps.clear();
  renewGlobals({kLower, kUpper});
  EXPECT_EQ(gSteps, (std::vector<std::string>{"~c", "~v", "~b", "~a", "a", "b", "v", "c"}));
}

TEST(GlobalReset, EveryLibraryStopsBeforeAnyReleasesAndTheReleasesRunFromTheHighest) {
  gSteps.clear();
  const cLibraryReset upper{[] { gSteps.push_back("stop upper"); }, [] { gSteps.push_back("release upper"); },
                            kUpper};
  const cLibraryReset lower{[] { gSteps.push_back("stop lower"); }, [] { gSteps.push_back("release lower"); },
                            kLower};
  resetLibraries({upper, lower});
  EXPECT_EQ(gSteps, (std::vector<std::string>{"stop upper", "stop lower", "release upper", "release lower",
                                              "~c", "~v", "~b", "~a", "a", "b", "v", "c"}));
}

TEST(GlobalReset, TheNamesAreTheGlobalsInOrderWithoutTheStartsSteps) {
  constexpr cRenewal kNamed[] = {
      {"kPhysics", objectPlace(eConstruction::kPhysicsOrder), destroyed<'p'>, constructed<'p'>},
      {nullptr, objectPlace(eConstruction::kInstalledHooksOrder), destroyed<'h'>, constructed<'h'>},
      {"kTimer", objectPlace(eConstruction::kTimerOrder), destroyed<'t'>, constructed<'t'>},
  };
  EXPECT_EQ(renewedNames({kNamed}), (std::vector<std::string>{"kTimer", "kPhysics"}));
}

}  // namespace
