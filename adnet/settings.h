#pragma once
// How the simulated ad network behaves: fill rate, load time, failures, advert length. Written as
// "fill=0.5,load=2,init=fail,length=3" on a command line.

#include <cstdint>
#include <string>
#include <string_view>

namespace adnet {

struct NetworkSettings {
    double fill = 1;     // chance that a load gets an advert
    double loadMin = 1;  // seconds a load takes, drawn between these two
    double loadMax = 3;
    bool loadFails = false;  // every load ends in a network error
    bool initFails = false;  // initialisation cannot reach the network
    double initSeconds = 0.5;
    double length = 15;    // seconds an advert plays
    double skipAfter = 5;  // a full-screen advert offers its skip button after this (at most `length`)
    // The account's frequency cap: no full-screen advert within this many seconds of the close of
    // the last full-screen or rewarded one (the show is declined; the video stays ready).
    double fullScreenCap = 60;
    uint64_t seed = 1;  // the network's chance: the same seed, the same fills

    // The moment the full-screen advert's skip button appears.
    double skipAt() const { return skipAfter < length ? skipAfter : length; }
};

// Reads "key=value" pairs separated by commas over the defaults in `out`:
//   fill=0..1  load=SECONDS|MIN-MAX|fail  init=ok|fail  length=SECONDS  cap=SECONDS  seed=N
// False with one line in `error` naming the pair at fault.
bool parseNetworkSettings(std::string_view text, NetworkSettings& out, std::string& error);

}  // namespace adnet
