// The natives of HBCatCtx and HBCat, bound by their exported names (hbCatCtx::cHBCatOpenEx()
// and hbCat::cHBCatOpenEx() are the two natives of that name), and how the conversion of a name
// list into a String[] reads in the event log.
#ifndef RIZA_CONFORMANCE_CELL_LIBRARY_H
#define RIZA_CONFORMANCE_CELL_LIBRARY_H

#include "COM_quorvel_ryl_HBCat.h"
#include "COM_quorvel_ryl_HBCatCtx.h"
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "rig.h"

namespace rig::natives {

namespace hbCatCtx {

inline auto cHBInitPIWithNamespace() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace)>("HBCatCtx_cHBInitPIWithNamespace");
}
inline auto cHBReleaseObj() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBReleaseObj)>("HBCatCtx_cHBReleaseObj");
}
inline auto cHBGetObj() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBGetObj)>("HBCatCtx_cHBGetObj");
}
inline auto cHBCatOpenEx() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatOpenEx)>("HBCatCtx_cHBCatOpenEx");
}
inline auto cHBCatFindCat() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatFindCat)>("HBCatCtx_cHBCatFindCat");
}
inline auto cHBCatGetRoLibCatList() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetRoLibCatList)>("HBCatCtx_cHBCatGetRoLibCatList");
}
inline auto cHBCatGetLibCats() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetLibCats)>("HBCatCtx_cHBCatGetLibCats");
}
inline auto cHBCatGetCellsNotInCat() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetCellsNotInCat)>("HBCatCtx_cHBCatGetCellsNotInCat");
}

}  // namespace hbCatCtx

namespace hbCat {

inline auto cHBCatOpenEx() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatOpenEx)>("HBCat_cHBCatOpenEx");
}
inline auto cHBCatSave() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatSave)>("HBCat_cHBCatSave");
}
inline auto cHBCatRemove() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatRemove)>("HBCat_cHBCatRemove");
}
inline auto cHBCatClose() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatClose)>("HBCat_cHBCatClose");
}
inline auto cHBCatAddItem() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatAddItem)>("HBCat_cHBCatAddItem");
}
inline auto cHBCatSubItem() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatSubItem)>("HBCat_cHBCatSubItem");
}
inline auto cHBCatGetCatName() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCatName)>("HBCat_cHBCatGetCatName");
}
inline auto cHBCatIsObjInCat() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatIsObjInCat)>("HBCat_cHBCatIsObjInCat");
}
inline auto cHBCatGetCats() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCats)>("HBCat_cHBCatGetCats");
}
inline auto cHBCatGetCells() {
    return native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCells)>("HBCat_cHBCatGetCells");
}

}  // namespace hbCat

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

// Event lists one after the other.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The same conversion's result as arrayResult renders it.
inline std::string arrayOf(const std::vector<std::string>& names) {
    std::string text = "[";
    for (std::size_t index = 0; index < names.size(); ++index) text += (index == 0 ? "" : ", ") + quoted(names[index]);
    return text + "]";
}

}  // namespace rig

#endif
