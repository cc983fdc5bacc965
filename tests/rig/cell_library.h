// The natives of HBCatCtx and HBCat, bound from natives.list (hbCatCtx::cHBCatOpenEx() and
// hbCat::cHBCatOpenEx() are the two natives of that name), and how the conversion of a name
// list into a String[] reads in the event log.
#ifndef RIZA_RIG_CELL_LIBRARY_H
#define RIZA_RIG_CELL_LIBRARY_H

#include <cstddef>
#include <string>
#include <vector>

#include "natives.h"
#include "rig.h"

namespace rig::natives {

namespace hbCatCtx = HBCatCtx;
namespace hbCat = HBCat;

}  // namespace rig::natives

namespace rig {

// The VM calls that turn these names into a String[] when the call made no String before: the
// class is c1, the empty initial string s1, the array a1, and each name's String the next label.
inline std::vector<std::string> stringArrayEvents(const std::vector<std::string>& names) {
    std::vector<std::string> events = {"FindClass \"java/lang/String\"", "NewStringUTF \"\"",
                                       "NewObjectArray " + std::to_string(names.size()) + " c1 s1"};
    for (std::size_t index = 0; index < names.size(); ++index) {
        events.push_back("NewStringUTF " + quoted(names[index]));
        events.push_back("SetObjectArrayElement a1 " + std::to_string(index) + " s" + std::to_string(index + 2));
    }
    return events;
}

// The same conversion's result as arrayResult renders it.
inline std::string arrayOf(const std::vector<std::string>& names) {
    std::string text = "[";
    for (std::size_t index = 0; index < names.size(); ++index) text += (index == 0 ? "" : ", ") + quoted(names[index]);
    return text + "]";
}

}  // namespace rig

#endif
