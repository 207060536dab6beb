// The reset of the client's globals for tests that share them. Each library lists its own globals with their
// place in the construction order (core/construction_order.h); a reset destroys the globals of the libraries
// a program links in the reverse of that order and makes them again in it, as the program's start made them.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "core/construction_order.h"

// A global put back in place. Its place sorts it among the globals of every library: an object's own place in
// the construction order, a plain value just after the object it is listed after. A renewal without a name is
// a step of the program's start (installing its hooks), not a global.
struct cRenewal {
  const char* name;
  int place;
  void (*destroy)();
  void (*construct)();
};

constexpr int objectPlace(eConstruction order) { return 2 * static_cast<int>(order); }
constexpr int valuePlace(eConstruction after) { return 2 * static_cast<int>(after) + 1; }

namespace renewal_detail {

// Value-initialised, element by element for an array (std::construct_at takes no array).
template <typename T>
void constructFresh(T& object) {
  if constexpr (std::is_array_v<T>) {
    for (auto& element : object) constructFresh(element);
  } else {
    std::construct_at(&object);
  }
}

}  // namespace renewal_detail

template <auto& global>
constexpr cRenewal renewal(const char* name, int place) {
  return {name, place, [] { std::destroy_at(&global); }, [] { renewal_detail::constructFresh(global); }};
}

// An object at its place; a plain value after the object `after`; a plain value whose start value is not its
// type's zero (a lambda, since not every compiler takes a float as a template argument).
#define RENEW(global) renewal<global>(#global, objectPlace(eConstruction::global##Order))
#define RENEW_VALUE(global, after) renewal<global>(#global, valuePlace(eConstruction::after##Order))
#define RENEW_VALUE_TO(global, after, value)                                        \
  cRenewal {                                                                        \
#global, valuePlace(eConstruction::after##Order), [] {}, [] { global = value; } \
  }

using cRenewals = std::span<const cRenewal>;

// One library's part in a reset: what it stops (its threads) and what it releases (what holds more than
// memory) before the globals are renewed, and its globals.
struct cLibraryReset {
  void (*stop)() = nullptr;
  void (*release)() = nullptr;
  cRenewals renewals;
};

// Destroys the globals of the tables in the reverse of their places and makes them again in order.
void renewGlobals(std::initializer_list<cRenewals> tables);
// The names of the tables' globals in the order of their places.
std::vector<std::string> renewedNames(std::initializer_list<cRenewals> tables);
// Puts the libraries' globals back (the libraries listed from the highest): every library's threads stop,
// each releases what it holds in the order given, the globals are renewed, and the runtime's seed and the log
// start afresh.
void resetLibraries(std::initializer_list<cLibraryReset> libraries);
// The runtime's seed and the log as at the start; the last step of every reset.
void restartSeedAndLog();
