#pragma once

#include <string>
#include <string_view>
#include <vector>

// The drawing records still found in an account file that does not parse: a
// damaged file must not empty the home screen when its drawings are readable.
// Every complete <string> item of every "Drawings" and "Tutorials" list is
// taken, in file order; a record the file holds twice because the current
// kid is also written as a copy is taken once.
class DrawingSalvage {
public:
    std::vector<std::string> LibertyList;
    std::vector<std::string> TutoList;

    static DrawingSalvage FromBytes(std::string_view pBytes);
    bool Empty() const { return LibertyList.empty() && TutoList.empty(); }
};
