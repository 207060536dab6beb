// The item database (class and prefix records) and the item windows.
#pragma once

class cItemManager {
 public:
  // Reads "data\classes.dat" and "data\prefixes.dat" (engine start; the result is not checked).
  void loadItemDefinitions();
};

extern cItemManager kItemManager;
