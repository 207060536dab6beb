// Registration of the client with the system firewall, so the game connection is not blocked. Never fatal.
#pragma once

class cFirewall {
 public:
  // The registration step of the engine start: finds the firewall and authorises the client's executable,
  // logging what it found and did.
  void registerApplication();
};

extern cFirewall kFirewall;
