// Every native, in several shapes, under every single VM refusal and every single failed strdup
// or malloc of the library (see fault_rules.h for the rules each run keeps). One test per native
// of natives.list (RefusalSweep/Native.KeepsItsRulesUnderEverySingleFault/<class>_<method>)
// runs the cases that call it; the build registers each as the CTest test
// faults.sweep.<class>.<method>.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fault_rules.h"
#include "natives.h"
#include "os.h"

namespace faults {
namespace {

namespace natives = rig::natives;
using rig::answer;
using rig::Out;
using rig::script;

// Texts are plain and distinct within a case, so that a lost one can be told by its bytes.
std::vector<Case> categorySetCases() {
    auto init = natives::CategoryNI::kxCatInit();
    auto freeHandle = natives::CategoryNI::kxCatFreeHandle();
    auto save = natives::CategoryNI::kxCatSave();
    auto addCatFile = natives::CategoryNI::kxCatAddCatFile();
    auto isModified = natives::CategoryNI::kxCatIsModified();
    auto needRefresh = natives::CategoryNI::kxCatNeedRefresh();
    auto isReadOnly = natives::CategoryNI::kxCatIsFileReadOnly();
    auto append = natives::CategoryNI::kxCatAppendFileList();
    auto setList = natives::CategoryNI::kxCatSetFileList();
    auto libName = natives::CategoryNI::kxCatGetLibName();
    auto filePath = natives::CategoryNI::kxCatGetFilePath();

    return {
        {"kxCatInit frees the previous set and makes one",
         [=](NativeRun& r) {
             script("kxCatInit", answer(0, {Out::handle(0x80001000)}));
             return Outcome::number(r.call(init, r.text("t1"), jlong{5}, jlong{9}));
         }},
        {"kxCatInit without a previous set, failing with a stored set",
         [=](NativeRun& r) {
             script("kxCatInit", answer(3, {Out::handle(0x44)}));
             return Outcome::number(r.call(init, r.text("t1"), jlong{5}, jlong{0}));
         }},
        {"kxCatInit with a null text",
         [=](NativeRun& r) { return Outcome::number(r.call(init, r.text(nullptr), jlong{5}, jlong{9})); }},
        {"kxCatFreeHandle failing",
         [=](NativeRun& r) {
             script("kxCatFreeHandle", answer(2));
             r.call(freeHandle, jlong{9});
             return Outcome::number(0);
         }},
        {"kxCatSave with both texts",
         [=](NativeRun& r) { return Outcome::number(r.call(save, jlong{7}, r.text("t1"), r.text("t2"))); }},
        {"kxCatSave failing with a null first text",
         [=](NativeRun& r) {
             script("kxCatSave", answer(-4));
             return Outcome::number(r.call(save, jlong{7}, r.text(nullptr), r.text("t2")));
         }},
        {"kxCatSave with a null second text",
         [=](NativeRun& r) { return Outcome::number(r.call(save, jlong{7}, r.text("t1"), r.text(nullptr))); }},
        {"kxCatAddCatFile with both texts",
         [=](NativeRun& r) {
             script("kxCatAddCatFile", answer(0, {Out::handle(0x51)}));
             return Outcome::number(r.call(addCatFile, jlong{7}, r.text("t1"), r.text("t2")));
         }},
        {"kxCatAddCatFile failing with a null first text",
         [=](NativeRun& r) {
             script("kxCatAddCatFile", answer(1, {Out::handle(0x52)}));
             return Outcome::number(r.call(addCatFile, jlong{7}, r.text(nullptr), r.text("t2")));
         }},
        {"kxCatIsModified",
         [=](NativeRun& r) {
             script("kxCatIsModified", answer(0x10001));
             return Outcome::number(r.call(isModified, jlong{7}));
         }},
        {"kxCatNeedRefresh", [=](NativeRun& r) { return Outcome::number(r.call(needRefresh, jlong{7})); }},
        {"kxCatIsFileReadOnly",
         [=](NativeRun& r) {
             script("kxCatIsFileReadOnly", answer(-1));
             return Outcome::number(r.call(isReadOnly, jlong{8}));
         }},
        {"kxCatAppendFileList of three names",
         [=](NativeRun& r) {
             script("kxCatAppendFileList", answer(1));
             return Outcome::number(r.call(append, jlong{7}, r.vm.stringArray({"n1", "n2", "n3"}), jboolean{2}));
         }},
        {"kxCatAppendFileList with a null element",
         [=](NativeRun& r) {
             return Outcome::number(
                 r.call(append, jlong{7}, r.vm.stringArray({"n1", std::nullopt, "n3"}), jboolean{0}));
         }},
        {"kxCatAppendFileList of no names",
         [=](NativeRun& r) { return Outcome::number(r.call(append, jlong{7}, r.vm.stringArray({}), jboolean{1})); }},
        {"kxCatAppendFileList with a null array",
         [=](NativeRun& r) { return Outcome::number(r.call(append, jlong{7}, jobjectArray{}, jboolean{1})); }},
        {"kxCatSetFileList of four names",
         [=](NativeRun& r) {
             script("kxCatSetFileList", answer(0x101));
             return Outcome::number(r.call(setList, jlong{7}, r.vm.stringArray({"n1", "n2", "n3", "n4"})));
         }},
        {"kxCatSetFileList with a null array",
         [=](NativeRun& r) { return Outcome::number(r.call(setList, jlong{7}, jobjectArray{})); }},
        {"kxCatGetLibName",
         [=](NativeRun& r) {
             script("kxCatInspectFile", answer(0, {Out::untouched(), Out::text("lib")}));
             return Outcome::text(r.vm, r.call(libName, jlong{8}));
         }},
        {"kxCatGetLibName failing",
         [=](NativeRun& r) {
             script("kxCatInspectFile", answer(1, {Out::untouched(), Out::text("lib")}));
             return Outcome::text(r.vm, r.call(libName, jlong{8}));
         }},
        {"kxCatGetFilePath failing with a stored path",
         [=](NativeRun& r) {
             script("kxCatInspectFile", answer(1, {Out::text("/p")}));
             return Outcome::text(r.vm, r.call(filePath, jlong{8}));
         }},
        {"kxCatGetFilePath with no path",
         [=](NativeRun& r) { return Outcome::text(r.vm, r.call(filePath, jlong{8})); }},
    };
}

std::vector<Case> categoryReadingCases() {
    auto catName = natives::CategoryNI::kxCatGetCatName();
    auto hierName = natives::CategoryNI::kxCatGetHierCatName();
    auto includePath = natives::CategoryNI::kxCatGetIncludePath();
    auto linkName = natives::CategoryNI::kxCatGetLinkName();
    auto linkedCat = natives::CategoryNI::kxCatGetLinkedCat();
    auto propName = natives::CategoryNI::kxCatGetPropName();
    auto propValue = natives::CategoryNI::kxCatGetPropValue();
    auto propFile = natives::CategoryNI::kxCatGetPropFile();
    auto freeIter = natives::CategoryNI::kxCatFreeIter();
    auto getIter = natives::CategoryNI::kxCatGetIter();
    auto iterNext = natives::CategoryNI::kxCatIterNext();
    auto specType = natives::CategoryNI::kxCatGetSpecType();
    auto parent = natives::CategoryNI::kxCatGetParent();
    auto findCat = natives::CategoryNI::kxCatFindCat();

    return {
        {"kxCatGetCatName",
         [=](NativeRun& r) {
             script("kxCatInspectCat", answer(0, {Out::text("cat")}));
             return Outcome::text(r.vm, r.call(catName, jlong{3}));
         }},
        {"kxCatGetCatName failing with a stored name",
         [=](NativeRun& r) {
             script("kxCatInspectCat", answer(6, {Out::text("cat")}));
             return Outcome::text(r.vm, r.call(catName, jlong{3}));
         }},
        {"kxCatGetHierCatName",
         [=](NativeRun& r) {
             script("kxCatGetHierCatName",
                    answer(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(rig::keepText("a/b")))));
             return Outcome::text(r.vm, r.call(hierName, jlong{3}));
         }},
        {"kxCatGetHierCatName with no name",
         [=](NativeRun& r) { return Outcome::text(r.vm, r.call(hierName, jlong{3})); }},
        {"kxCatGetIncludePath",
         [=](NativeRun& r) {
             script("kxCatInspectInclude", answer(0, {Out::handle(0x61)}));
             script("kxCatInspectFile", answer(0, {Out::text("/inc")}));
             return Outcome::text(r.vm, r.call(includePath, jlong{4}));
         }},
        {"kxCatGetIncludePath whose file inspection fails",
         [=](NativeRun& r) {
             script("kxCatInspectInclude", answer(0, {Out::handle(0x61)}));
             script("kxCatInspectFile", answer(1, {Out::text("/inc")}));
             return Outcome::text(r.vm, r.call(includePath, jlong{4}));
         }},
        {"kxCatGetLinkName",
         [=](NativeRun& r) {
             script("kxCatInspectLink", answer(0, {Out::text("link")}));
             return Outcome::text(r.vm, r.call(linkName, jlong{4}));
         }},
        {"kxCatGetLinkName failing",
         [=](NativeRun& r) {
             script("kxCatInspectLink", answer(1, {Out::text("link")}));
             return Outcome::text(r.vm, r.call(linkName, jlong{4}));
         }},
        {"kxCatGetLinkedCat",
         [=](NativeRun& r) {
             script("kxCatInspectLink", answer(0, {Out::untouched(), Out::handle(0x80000004)}));
             return Outcome::number(r.call(linkedCat, jlong{4}));
         }},
        {"kxCatGetPropName",
         [=](NativeRun& r) {
             script("kxCatInspectProp", answer(0, {Out::text("prop")}));
             return Outcome::text(r.vm, r.call(propName, jlong{5}));
         }},
        {"kxCatGetPropValue",
         [=](NativeRun& r) {
             script("kxCatInspectProp", answer(0, {Out::untouched(), Out::text("")}));
             return Outcome::text(r.vm, r.call(propValue, jlong{5}));
         }},
        {"kxCatGetPropValue failing",
         [=](NativeRun& r) {
             script("kxCatInspectProp", answer(9, {Out::untouched(), Out::text("v")}));
             return Outcome::text(r.vm, r.call(propValue, jlong{5}));
         }},
        {"kxCatGetPropFile failing",
         [=](NativeRun& r) {
             script("kxCatInspectProp", answer(1, {Out::untouched(), Out::untouched(), Out::handle(0x71)}));
             return Outcome::number(r.call(propFile, jlong{5}));
         }},
        {"kxCatFreeIter",
         [=](NativeRun& r) {
             script("kxCatFreeIter", answer(7));
             return Outcome::number(r.call(freeIter, jlong{6}));
         }},
        {"kxCatGetIter",
         [=](NativeRun& r) {
             script("kxCatGetIter", answer(0x81));
             return Outcome::number(r.call(getIter, jlong{1}, jint{-2}, jlong{3}, jlong{4}));
         }},
        {"kxCatIterNext", [=](NativeRun& r) { return Outcome::number(r.call(iterNext, jlong{6})); }},
        {"kxCatGetSpecType", [=](NativeRun& r) { return Outcome::number(r.call(specType, jlong{6})); }},
        {"kxCatGetParent",
         [=](NativeRun& r) {
             script("kxCatGetParent", answer(0x90));
             return Outcome::number(r.call(parent, jlong{6}));
         }},
        {"kxCatFindCat",
         [=](NativeRun& r) {
             script("kxCatFindCat", answer(0x91));
             return Outcome::number(r.call(findCat, jlong{1}, jlong{2}, r.text("t1")));
         }},
        {"kxCatFindCat with a null name",
         [=](NativeRun& r) { return Outcome::number(r.call(findCat, jlong{1}, jlong{2}, r.text(nullptr))); }},
    };
}

std::vector<Case> categoryEditingCases() {
    auto addCat = natives::CategoryNI::kxCatAddCat();
    auto removeCat = natives::CategoryNI::kxCatRemoveCat();
    auto addLibObj = natives::CategoryNI::kxCatAddLibObj();
    auto removeLibObj = natives::CategoryNI::kxCatRemoveLibObj();
    auto addProp = natives::CategoryNI::kxCatAddProp();
    auto removeProp = natives::CategoryNI::kxCatRemoveProp();
    auto addInclude = natives::CategoryNI::kxCatAddInclude();
    auto removeInclude = natives::CategoryNI::kxCatRemoveInclude();
    auto addLink = natives::CategoryNI::kxCatAddLink();
    auto removeLink = natives::CategoryNI::kxCatRemoveLink();
    auto getLibObj = natives::CatLibObj::kxCatGetLibObj();

    // A record whose four fields hold old values, filled from an element.
    auto libObject = [=](NativeRun& r, const std::string& lacking) {
        jobject record = r.vm.instanceOf(r.vm.catLibObjClass(lacking));
        const std::vector<std::optional<std::string>> before = {"old1", "old2", "old3", "old4"};
        const char* const fields[] = {"libString", "cellString", "viewString", "fileString"};
        for (std::size_t i = 0; i < 4; ++i) r.vm.setField(record, fields[i], r.vm.string(*before[i]));
        r.callOn(record, getLibObj, jlong{0x80000012});
        return Outcome::record(r.vm, record, before);
    };

    return {
        {"kxCatAddCat",
         [=](NativeRun& r) {
             script("kxCatAddCat", answer(0, {Out::handle(0x80000021)}));
             return Outcome::number(r.call(addCat, jlong{1}, jlong{2}, r.text("t1")));
         }},
        {"kxCatAddCat failing",
         [=](NativeRun& r) {
             script("kxCatAddCat", answer(5));
             return Outcome::number(r.call(addCat, jlong{1}, jlong{2}, r.text("t1")));
         }},
        {"kxCatAddCat with a null name",
         [=](NativeRun& r) { return Outcome::number(r.call(addCat, jlong{1}, jlong{2}, r.text(nullptr))); }},
        {"kxCatRemoveCat failing",
         [=](NativeRun& r) {
             script("kxCatRemoveCat", answer(1));
             return Outcome::number(r.call(removeCat, jlong{1}, jlong{2}, jboolean{1}));
         }},
        {"kxCatAddLibObj with four texts",
         [=](NativeRun& r) {
             script("kxCatAddElem", answer(0, {Out::handle(0x22)}));
             return Outcome::number(
                 r.call(addLibObj, jlong{1}, jlong{2}, r.text("t1"), r.text("t2"), r.text("t3"), r.text("t4")));
         }},
        {"kxCatAddLibObj failing with cell and file only",
         [=](NativeRun& r) {
             script("kxCatAddElem", answer(2, {Out::handle(0x23)}));
             return Outcome::number(
                 r.call(addLibObj, jlong{1}, jlong{2}, r.text(nullptr), r.text("t2"), r.text(nullptr), r.text("t4")));
         }},
        {"kxCatAddLibObj with four null texts",
         [=](NativeRun& r) {
             return Outcome::number(r.call(addLibObj, jlong{1}, jlong{2}, r.text(nullptr), r.text(nullptr),
                                           r.text(nullptr), r.text(nullptr)));
         }},
        {"kxCatRemoveLibObj", [=](NativeRun& r) { return Outcome::number(r.call(removeLibObj, jlong{1}, jlong{2})); }},
        {"kxCatAddProp",
         [=](NativeRun& r) {
             return Outcome::number(r.call(addProp, jlong{1}, jlong{2}, r.text("t1"), r.text("t2")));
         }},
        {"kxCatAddProp failing",
         [=](NativeRun& r) {
             script("kxCatAddProp", answer(-1));
             return Outcome::number(r.call(addProp, jlong{1}, jlong{2}, r.text("t1"), r.text("t2")));
         }},
        {"kxCatAddProp with a null value",
         [=](NativeRun& r) {
             return Outcome::number(r.call(addProp, jlong{1}, jlong{2}, r.text("t1"), r.text(nullptr)));
         }},
        {"kxCatRemoveProp failing",
         [=](NativeRun& r) {
             script("kxCatRemoveProp", answer(3));
             return Outcome::number(r.call(removeProp, jlong{5}));
         }},
        {"kxCatAddInclude failing",
         [=](NativeRun& r) {
             script("kxCatAddInclude", answer(1));
             return Outcome::number(r.call(addInclude, jlong{1}, r.text("t1")));
         }},
        {"kxCatAddInclude", [=](NativeRun& r) { return Outcome::number(r.call(addInclude, jlong{1}, r.text("t1"))); }},
        {"kxCatRemoveInclude",
         [=](NativeRun& r) { return Outcome::number(r.call(removeInclude, jlong{1}, jlong{2})); }},
        {"kxCatAddLink",
         [=](NativeRun& r) { return Outcome::number(r.call(addLink, jlong{1}, jlong{2}, r.text("t1"), jlong{3})); }},
        {"kxCatAddLink with a null name",
         [=](NativeRun& r) { return Outcome::number(r.call(addLink, jlong{1}, jlong{2}, r.text(nullptr), jlong{3})); }},
        {"kxCatRemoveLink failing",
         [=](NativeRun& r) {
             script("kxCatRemoveLink", answer(1));
             return Outcome::number(r.call(removeLink, jlong{1}, jlong{2}));
         }},
        {"kxCatGetLibObj filling all four fields",
         [=](NativeRun& r) {
             script("kxCatInspectElem",
                    answer(0, {Out::text("lib"), Out::text("cell"), Out::text("view"), Out::text("file")}));
             return libObject(r, "");
         }},
        {"kxCatGetLibObj failing with the view left null",
         [=](NativeRun& r) {
             script("kxCatInspectElem",
                    answer(4, {Out::text("lib"), Out::text("cell"), Out::untouched(), Out::text("")}));
             return libObject(r, "");
         }},
        {"kxCatGetLibObj on a class without cellString",
         [=](NativeRun& r) {
             script("kxCatInspectElem",
                    answer(0, {Out::text("lib"), Out::text("cell"), Out::text("view"), Out::text("file")}));
             return libObject(r, "cellString");
         }},
    };
}

std::vector<Case> cellLibraryContextCases() {
    auto initPi = natives::HBCatCtx::cHBInitPIWithNamespace();
    auto releaseObj = natives::HBCatCtx::cHBReleaseObj();
    auto getObj = natives::HBCatCtx::cHBGetObj();
    auto openEx = natives::HBCatCtx::cHBCatOpenEx();
    auto findCat = natives::HBCatCtx::cHBCatFindCat();
    auto roList = natives::HBCatCtx::cHBCatGetRoLibCatList();
    auto libCats = natives::HBCatCtx::cHBCatGetLibCats();
    auto notInCat = natives::HBCatCtx::cHBCatGetCellsNotInCat();

    return {
        {"cHBInitPIWithNamespace",
         [=](NativeRun& r) {
             script("hbInitPIWithNamespace", answer(1));
             return Outcome::number(r.call(initPi, r.text("t1")));
         }},
        {"cHBInitPIWithNamespace with a null namespace",
         [=](NativeRun& r) { return Outcome::number(r.call(initPi, r.text(nullptr))); }},
        {"cHBReleaseObj",
         [=](NativeRun& r) {
             script("hbReleaseObj", answer(0x101));
             return Outcome::number(r.call(releaseObj, jlong{0x31}));
         }},
        {"cHBReleaseObj of 0", [=](NativeRun& r) { return Outcome::number(r.call(releaseObj, jlong{0})); }},
        {"cHBGetObj with five texts",
         [=](NativeRun& r) {
             script("hbGetObj", answer(0x80000041));
             return Outcome::number(r.call(getObj, r.text("t1"), r.text("t2"), r.text("t3"), r.text("t4"),
                                           jlong{0x100000007}, r.text("t6")));
         }},
        {"cHBGetObj with the second and fourth null",
         [=](NativeRun& r) {
             return Outcome::number(
                 r.call(getObj, r.text("t1"), r.text(nullptr), r.text("t3"), r.text(nullptr), jlong{7}, r.text("t6")));
         }},
        {"cHBCatOpenEx of the context",
         [=](NativeRun& r) {
             script("hbCatOpenEx", answer(0x42));
             return Outcome::number(r.call(openEx, jlong{0x31}, r.text("t1"), r.text("t2"), jint{3}));
         }},
        {"cHBCatOpenEx of the context with a null first text",
         [=](NativeRun& r) {
             return Outcome::number(r.call(openEx, jlong{0x31}, r.text(nullptr), r.text("t2"), jint{3}));
         }},
        {"cHBCatOpenEx of the context with a null second text",
         [=](NativeRun& r) {
             return Outcome::number(r.call(openEx, jlong{0x31}, r.text("t1"), r.text(nullptr), jint{3}));
         }},
        {"cHBCatFindCat",
         [=](NativeRun& r) {
             script("hbCatFindCat", answer(0x43));
             return Outcome::number(r.call(findCat, jlong{0x31}, r.text("t1"), r.text("t2")));
         }},
        {"cHBCatFindCat with a null second text",
         [=](NativeRun& r) { return Outcome::number(r.call(findCat, jlong{0x31}, r.text("t1"), r.text(nullptr))); }},
        {"cHBCatGetRoLibCatList of three names",
         [=](NativeRun& r) {
             script("hbCatGetRoLibCatList", answer(0x100, {Out::names({"a", "b", "c"})}));
             return Outcome::array(r.vm, r.call(roList));
         },
         1},
        {"cHBCatGetRoLibCatList failing", [=](NativeRun& r) { return Outcome::array(r.vm, r.call(roList)); }},
        {"cHBCatGetLibCats of an empty list",
         [=](NativeRun& r) {
             script("hbCatGetLibCats", answer(1, {Out::names({})}));
             return Outcome::array(r.vm, r.call(libCats, jlong{0x31}));
         },
         1},
        {"cHBCatGetLibCats of two names",
         [=](NativeRun& r) {
             script("hbCatGetLibCats", answer(1, {Out::names({"a", "b"})}));
             return Outcome::array(r.vm, r.call(libCats, jlong{0x31}));
         },
         1},
        {"cHBCatGetCellsNotInCat of two names",
         [=](NativeRun& r) {
             script("hbCatGetCellsNotInCat", answer(1, {Out::names({"x", "y"})}));
             return Outcome::array(r.vm, r.call(notInCat, jlong{0x31}));
         },
         1},
        // The next two answer one byte: 0x100 is a failure whose list is not the bridge's.
        {"cHBCatGetLibCats answering 0x100 with a list",
         [=](NativeRun& r) {
             script("hbCatGetLibCats", answer(0x100, {Out::names({"a"})}));
             return Outcome::array(r.vm, r.call(libCats, jlong{0x31}));
         }},
        {"cHBCatGetCellsNotInCat answering 0x100 with a list",
         [=](NativeRun& r) {
             script("hbCatGetCellsNotInCat", answer(0x100, {Out::names({"x"})}));
             return Outcome::array(r.vm, r.call(notInCat, jlong{0x31}));
         }},
    };
}

std::vector<Case> cellLibraryCategoryCases() {
    auto openEx = natives::HBCat::cHBCatOpenEx();
    auto save = natives::HBCat::cHBCatSave();
    auto remove = natives::HBCat::cHBCatRemove();
    auto close = natives::HBCat::cHBCatClose();
    auto addItem = natives::HBCat::cHBCatAddItem();
    auto subItem = natives::HBCat::cHBCatSubItem();
    auto catName = natives::HBCat::cHBCatGetCatName();
    auto isObjInCat = natives::HBCat::cHBCatIsObjInCat();
    auto getCats = natives::HBCat::cHBCatGetCats();
    auto getCells = natives::HBCat::cHBCatGetCells();

    return {
        {"cHBCatOpenEx",
         [=](NativeRun& r) {
             script("hbCatOpenEx", answer(0x44));
             return Outcome::number(r.call(openEx, jlong{0x31}, r.text("t1"), r.text("t2"), jint{-1}));
         }},
        {"cHBCatOpenEx with a null first text",
         [=](NativeRun& r) {
             return Outcome::number(r.call(openEx, jlong{0x31}, r.text(nullptr), r.text("t2"), jint{0}));
         }},
        {"cHBCatSave",
         [=](NativeRun& r) {
             script("hbCatSave", answer(1));
             return Outcome::number(r.call(save, jlong{0x44}));
         }},
        {"cHBCatRemove", [=](NativeRun& r) { return Outcome::number(r.call(remove, jlong{0})); }},
        {"cHBCatClose",
         [=](NativeRun& r) {
             script("hbCatClose", answer(0x100));
             return Outcome::number(r.call(close, jlong{0x44}));
         }},
        {"cHBCatAddItem",
         [=](NativeRun& r) {
             script("hbCatAddItem", answer(1));
             return Outcome::number(r.call(addItem, jlong{0x44}, r.text("t1"), jint{2}));
         }},
        {"cHBCatAddItem with a null item",
         [=](NativeRun& r) { return Outcome::number(r.call(addItem, jlong{0x44}, r.text(nullptr), jint{2})); }},
        {"cHBCatSubItem", [=](NativeRun& r) { return Outcome::number(r.call(subItem, jlong{0x44}, r.text("t1"))); }},
        {"cHBCatGetCatName",
         [=](NativeRun& r) {
             script("hbCatGetCatName",
                    answer(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(rig::keepText("cat")))));
             return Outcome::text(r.vm, r.call(catName, jlong{0x44}));
         }},
        {"cHBCatIsObjInCat",
         [=](NativeRun& r) {
             script("hbCatIsObjInCat", answer(0x12345));
             return Outcome::number(r.call(isObjInCat, r.text("t1"), jlong{0x44}));
         }},
        {"cHBCatIsObjInCat with a null object",
         [=](NativeRun& r) { return Outcome::number(r.call(isObjInCat, r.text(nullptr), jlong{0x44})); }},
        {"cHBCatGetCats of mixed members",
         [=](NativeRun& r) {
             script("hbCatGetCatMembers", answer(1, {Out::members({{1, "c1"}, {2, "k1"}, {3, "z"}, {2, "k2"}})}));
             return Outcome::array(r.vm, r.call(getCats, jlong{0x44}));
         },
         1},
        {"cHBCatGetCells of mixed members",
         [=](NativeRun& r) {
             script("hbCatGetCatMembers", answer(1, {Out::members({{1, "c1"}, {2, "k1"}, {1, "c2"}})}));
             return Outcome::array(r.vm, r.call(getCells, jlong{0x44}));
         },
         1},
        {"cHBCatGetCells of no members",
         [=](NativeRun& r) {
             script("hbCatGetCatMembers", answer(1, {Out::members({})}));
             return Outcome::array(r.vm, r.call(getCells, jlong{0x44}));
         },
         1},
        {"cHBCatGetCats failing", [=](NativeRun& r) { return Outcome::array(r.vm, r.call(getCats, jlong{0x44})); }},
        // The member list's operation answers one byte: 0x100 is a failure whose list is not the bridge's.
        {"cHBCatGetCats answering 0x100 with members",
         [=](NativeRun& r) {
             script("hbCatGetCatMembers", answer(0x100, {Out::members({{2, "k1"}})}));
             return Outcome::array(r.vm, r.call(getCats, jlong{0x44}));
         }},
        {"cHBCatGetCells answering 0x100 with members",
         [=](NativeRun& r) {
             script("hbCatGetCatMembers", answer(0x100, {Out::members({{1, "c1"}})}));
             return Outcome::array(r.vm, r.call(getCells, jlong{0x44}));
         }},
    };
}

// Every case, with what its clean run reaches: the sweep of a native runs the cases that call it.
struct SweptCase {
    Case one;
    Reach reach;
};

const std::vector<SweptCase>& sweptCases() {
    static const auto* const cases = [] {
        auto* all = new std::vector<SweptCase>;
        for (const auto& group : {categorySetCases(), categoryReadingCases(), categoryEditingCases(),
                                  cellLibraryContextCases(), cellLibraryCategoryCases()}) {
            for (const Case& one : group) all->push_back({one, reachOf(one)});
        }
        return all;
    }();
    return *cases;
}

std::vector<const natives::Entry*> everyNative() {
    std::vector<const natives::Entry*> all;
    for (const natives::Entry& native : natives::kAll) all.push_back(&native);
    return all;
}

// One test per native of natives.list, named <class>_<method>.
class Native : public ::testing::TestWithParam<const natives::Entry*> {};

TEST_P(Native, KeepsItsRulesUnderEverySingleFault) {
    rig::os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", "/opt/app");
    const natives::Entry& native = *GetParam();
    const std::string name = std::string(native.javaClass) + "." + native.method;
    SweepTally tally;
    int cases = 0;
    std::set<std::string> called;
    int truthCases = 0;
    for (const SweptCase& swept : sweptCases()) {
        if (swept.reach.native != native.address()) continue;
        ++cases;
        sweep(swept.one, tally);
        called.insert(swept.reach.operations.begin(), swept.reach.operations.end());
        if (native.listOperation == nullptr) continue;
        // An answer whose low byte is 0 and whose other bits are not reads as success whole and as
        // failure by its low byte: the case's list handed over (each such case stores one) says
        // which reading the native takes, and natives.list's truth= must say the same.
        const auto answered = swept.reach.answers.find(native.listOperation);
        if (answered == swept.reach.answers.end()) continue;
        const auto truth = static_cast<std::uint32_t>(answered->second & 0xFFFFFFFF);
        if (truth == 0 || (truth & 0xFF) != 0) continue;
        ++truthCases;
        if (swept.one.listsHandedOver != (native.wholeTruth ? 1 : 0)) {
            ADD_FAILURE() << "natives.list gives " << name << " truth=" << (native.wholeTruth ? "whole" : "low-byte")
                          << ", but the case \"" << swept.one.name << "\" hands over " << swept.one.listsHandedOver
                          << " lists";
        }
    }
    // A native added to natives.list needs cases here before it counts as swept.
    ASSERT_GT(cases, 0) << "the sweep has no case that calls " << name;
    std::printf("refusal sweep of %s: %d cases, %d scenarios run, %d clean\n", name.c_str(), cases, tally.scenarios,
                tally.clean);
    for (const std::string& fault : tally.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(tally.clean, tally.scenarios);
    // What natives.list says the native calls, it calls: a misspelt or stale operation there would
    // leave the rules of its lines, or the fuzz target's list, quietly without it.
    for (const char* operation : native.statusOperations) {
        if (operation != nullptr && called.count(operation) == 0) {
            ADD_FAILURE() << "natives.list gives " << name << " status=" << operation << ", which no case calls";
        }
    }
    if (native.listOperation != nullptr && called.count(native.listOperation) == 0) {
        ADD_FAILURE() << "natives.list gives " << name << " list=" << native.listOperation << ", which no case calls";
    }
    if (native.listOperation != nullptr && truthCases == 0) {
        ADD_FAILURE() << "no case of " << name << " answers " << native.listOperation
                      << " with a low byte of 0 and other bits set, so nothing holds its truth= to the native";
    }
}

std::string nativeName(const ::testing::TestParamInfo<const natives::Entry*>& native) {
    return std::string(native.param->javaClass) + "_" + native.param->method;
}

INSTANTIATE_TEST_SUITE_P(RefusalSweep, Native, ::testing::ValuesIn(everyNative()), nativeName);

// A case that called no native of the list would be swept by no test.
TEST(RefusalSweep, EveryCaseCallsANativeOfTheList) {
    rig::os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", "/opt/app");
    std::set<const void*> listed;
    for (const natives::Entry& native : natives::kAll) listed.insert(native.address());
    for (const SweptCase& swept : sweptCases()) {
        if (listed.count(swept.reach.native) == 0) {
            ADD_FAILURE() << "the case \"" << swept.one.name << "\" calls no native of natives.list";
        }
    }
}

}  // namespace
}  // namespace faults

namespace rig::natives {
// How gtest shows a failing test's native.
void PrintTo(const Entry* native, std::ostream* out) { *out << native->javaClass << "." << native->method; }
}  // namespace rig::natives
