// The natives of CategoryNI and CatLibObj, bound by their exported names.
#ifndef RIZA_CONFORMANCE_CATEGORY_NATIVES_H
#define RIZA_CONFORMANCE_CATEGORY_NATIVES_H

#include "COM_quorvel_ryl_CatLibObj.h"
#include "COM_quorvel_ryl_CategoryNI.h"
#include "rig.h"

namespace rig::natives {

inline auto kxCatInit() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatInit)>("CategoryNI_kxCatInit");
}
inline auto kxCatFreeHandle() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle)>("CategoryNI_kxCatFreeHandle");
}
inline auto kxCatSave() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatSave)>("CategoryNI_kxCatSave");
}
inline auto kxCatAddCatFile() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile)>("CategoryNI_kxCatAddCatFile");
}
inline auto kxCatIsModified() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIsModified)>("CategoryNI_kxCatIsModified");
}
inline auto kxCatNeedRefresh() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatNeedRefresh)>("CategoryNI_kxCatNeedRefresh");
}
inline auto kxCatIsFileReadOnly() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIsFileReadOnly)>("CategoryNI_kxCatIsFileReadOnly");
}
inline auto kxCatAppendFileList() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAppendFileList)>("CategoryNI_kxCatAppendFileList");
}
inline auto kxCatSetFileList() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatSetFileList)>("CategoryNI_kxCatSetFileList");
}
inline auto kxCatGetLibName() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLibName)>("CategoryNI_kxCatGetLibName");
}
inline auto kxCatGetFilePath() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetFilePath)>("CategoryNI_kxCatGetFilePath");
}

// Reading and iterating.
inline auto kxCatGetCatName() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName)>("CategoryNI_kxCatGetCatName");
}
inline auto kxCatGetHierCatName() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetHierCatName)>("CategoryNI_kxCatGetHierCatName");
}
inline auto kxCatGetIncludePath() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath)>("CategoryNI_kxCatGetIncludePath");
}
inline auto kxCatGetLinkName() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkName)>("CategoryNI_kxCatGetLinkName");
}
inline auto kxCatGetLinkedCat() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkedCat)>("CategoryNI_kxCatGetLinkedCat");
}
inline auto kxCatGetPropName() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropName)>("CategoryNI_kxCatGetPropName");
}
inline auto kxCatGetPropValue() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropValue)>("CategoryNI_kxCatGetPropValue");
}
inline auto kxCatGetPropFile() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropFile)>("CategoryNI_kxCatGetPropFile");
}
inline auto kxCatFreeIter() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFreeIter)>("CategoryNI_kxCatFreeIter");
}
inline auto kxCatGetIter() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetIter)>("CategoryNI_kxCatGetIter");
}
inline auto kxCatIterNext() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIterNext)>("CategoryNI_kxCatIterNext");
}
inline auto kxCatGetSpecType() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetSpecType)>("CategoryNI_kxCatGetSpecType");
}
inline auto kxCatGetParent() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetParent)>("CategoryNI_kxCatGetParent");
}
inline auto kxCatFindCat() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFindCat)>("CategoryNI_kxCatFindCat");
}

// Editing.
inline auto kxCatAddCat() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat)>("CategoryNI_kxCatAddCat");
}
inline auto kxCatRemoveCat() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat)>("CategoryNI_kxCatRemoveCat");
}
inline auto kxCatAddLibObj() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddLibObj)>("CategoryNI_kxCatAddLibObj");
}
inline auto kxCatRemoveLibObj() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLibObj)>("CategoryNI_kxCatRemoveLibObj");
}
inline auto kxCatAddProp() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddProp)>("CategoryNI_kxCatAddProp");
}
inline auto kxCatRemoveProp() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveProp)>("CategoryNI_kxCatRemoveProp");
}
inline auto kxCatAddInclude() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddInclude)>("CategoryNI_kxCatAddInclude");
}
inline auto kxCatRemoveInclude() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveInclude)>("CategoryNI_kxCatRemoveInclude");
}
inline auto kxCatAddLink() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddLink)>("CategoryNI_kxCatAddLink");
}
inline auto kxCatRemoveLink() {
    return native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLink)>("CategoryNI_kxCatRemoveLink");
}

// CatLibObj's instance method.
inline auto kxCatGetLibObj() {
    return native<decltype(&Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj)>("CatLibObj_kxCatGetLibObj");
}

}  // namespace rig::natives

#endif
