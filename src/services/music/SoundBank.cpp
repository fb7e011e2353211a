/*
 * Finds the chord for a tick by giving each chord an equal share of the loop, with C major when
 * there is no harmony.
 */
#include "services/music/SoundBank.h"

#include <algorithm>

const std::vector<int>& SoundBank::HarmonyAt(long pTick) const {
    static const std::vector<int> major{0, 4, 7};
    if (lstHarmony.empty()) return major;
    const long loop = LoopTicks();
    // The second remainder brings negative ticks into the loop as well.
    const long within = loop > 0 ? ((pTick % loop) + loop) % loop : 0;
    const long span = loop / static_cast<long>(lstHarmony.size());
    const long index = span > 0 ? within / span : 0;
    return lstHarmony[std::min<std::size_t>(static_cast<std::size_t>(index), lstHarmony.size() - 1)];
}
