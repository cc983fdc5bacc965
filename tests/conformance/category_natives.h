// The natives of CategoryNI's sets and files, bound by their exported names.
#ifndef RIZA_CONFORMANCE_CATEGORY_NATIVES_H
#define RIZA_CONFORMANCE_CATEGORY_NATIVES_H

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

}  // namespace rig::natives

#endif
