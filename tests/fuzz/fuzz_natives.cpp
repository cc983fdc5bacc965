// libFuzzer target: one native, arguments, service answers and one fault, all read from the input.
//
// The input picks a native of the 54, its handles (0, high-bit and arbitrary values), its texts
// (null or any bytes), a String[] of up to a few thousand entries with null elements, what every
// service answers (status or truth value, texts, handles, name lists and member lists of any
// shape) and one fault among those the call allows (a refused VM request, a failed strdup or
// malloc, or none). The call runs once clean and once with the fault through the conformance rig;
// both runs must keep the rules of the fault sweep (tests/faults/sweep.h). A broken rule aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "COM_quorvel_ryl_CatLibObj.h"
#include "COM_quorvel_ryl_CategoryNI.h"
#include "COM_quorvel_ryl_HBCat.h"
#include "COM_quorvel_ryl_HBCatCtx.h"
#include "platform.h"
#include "sweep.h"

namespace {

using faults::NativeRun;
using faults::Outcome;
using rig::native;
using rig::Out;

const char* const kProgramPath = "/opt/app";

enum class OutKind { Text, Handle, Names, Members };

// The out-parameters of each service operation, in order.
struct Operation {
    const char* name;
    std::vector<OutKind> outs;
    bool returnsText;  // the result itself is a text pointer
};

const Operation kOperations[] = {
    {"kxCatInit", {OutKind::Handle}, false},
    {"kxCatFreeHandle", {}, false},
    {"kxCatSave", {}, false},
    {"kxCatAddCatFile", {OutKind::Handle}, false},
    {"kxCatIsModified", {}, false},
    {"kxCatNeedRefresh", {}, false},
    {"kxCatIsFileReadOnly", {}, false},
    {"kxCatAppendFileList", {}, false},
    {"kxCatSetFileList", {}, false},
    {"kxCatInspectFile", {OutKind::Text, OutKind::Text}, false},
    {"kxCatInspectCat", {OutKind::Text}, false},
    {"kxCatGetHierCatName", {}, true},
    {"kxCatInspectInclude", {OutKind::Handle}, false},
    {"kxCatInspectLink", {OutKind::Text, OutKind::Handle}, false},
    {"kxCatInspectProp", {OutKind::Text, OutKind::Text, OutKind::Handle}, false},
    {"kxCatInspectElem", {OutKind::Text, OutKind::Text, OutKind::Text, OutKind::Text}, false},
    {"kxCatFreeIter", {}, false},
    {"kxCatGetIter", {}, false},
    {"kxCatIterNext", {}, false},
    {"kxCatGetSpecType", {}, false},
    {"kxCatGetParent", {}, false},
    {"kxCatFindCat", {}, false},
    {"kxCatAddCat", {OutKind::Handle}, false},
    {"kxCatRemoveCat", {}, false},
    {"kxCatAddElem", {OutKind::Handle}, false},
    {"kxCatRemoveElem", {}, false},
    {"kxCatAddProp", {}, false},
    {"kxCatRemoveProp", {}, false},
    {"kxCatAddInclude", {}, false},
    {"kxCatRemoveInclude", {}, false},
    {"kxCatAddLink", {}, false},
    {"kxCatRemoveLink", {}, false},
    {"hbInitPIWithNamespace", {}, false},
    {"hbGetObj", {}, false},
    {"hbReleaseObj", {}, false},
    {"hbCatOpenEx", {}, false},
    {"hbCatFindCat", {}, false},
    {"hbCatGetRoLibCatList", {OutKind::Names}, false},
    {"hbCatGetLibCats", {OutKind::Names}, false},
    {"hbCatGetCellsNotInCat", {OutKind::Names}, false},
    {"hbCatSave", {}, false},
    {"hbCatRemove", {}, false},
    {"hbCatClose", {}, false},
    {"hbCatAddItem", {}, false},
    {"hbCatSubItem", {}, false},
    {"hbCatGetCatName", {}, true},
    {"hbCatIsObjInCat", {}, false},
    {"hbCatGetCatMembers", {OutKind::Members}, false},
};

// One stored out-parameter, kept as plain data so that each run can script it anew.
struct PlannedOut {
    enum class Kind { Untouched, Null, Handle, Text, Names, Members } kind = Kind::Untouched;
    std::uint64_t bits = 0;
    std::string text;
    std::vector<std::optional<std::string>> names;  // nullopt: a null entry inside the list
    std::vector<std::pair<std::int32_t, std::optional<std::string>>> members;
};

struct PlannedReply {
    std::int64_t value = 0;
    bool textResult = false;  // value is then replaced by a kept text, or 0 when text is null
    std::optional<std::string> text;
    std::vector<PlannedOut> outs;
};

struct Plan {
    unsigned method = 0;
    jlong handles[4] = {0, 0, 0, 0};
    jint ints[2] = {0, 0};
    jboolean flag = 0;
    std::vector<std::optional<std::string>> texts;  // six, distinct when not null
    std::optional<std::vector<std::optional<std::string>>> array;
    std::vector<PlannedReply> replies;  // one per operation of kOperations
    bool programPathSet = true;
    std::string lackingField;
    std::vector<std::optional<std::string>> fieldsBefore;
    unsigned faultChoice = 0;
};

jlong consumeHandle(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return 0;
        case 1: return static_cast<jlong>(in.ConsumeIntegralInRange<std::uint32_t>(1, 0xFFFF));
        case 2: return static_cast<jlong>(0x80000000u | in.ConsumeIntegral<std::uint32_t>());
        case 3: return static_cast<jlong>(0xFFFFFFFF00000000ull | in.ConsumeIntegral<std::uint32_t>());
        default: return in.ConsumeIntegral<jlong>();
    }
}

// Any bytes but NUL, as a Java string's modified UTF-8 never holds one.
std::string consumeBytes(FuzzedDataProvider& in, std::size_t longest) {
    std::string bytes = in.ConsumeRandomLengthString(longest);
    for (char& c : bytes) {
        if (c == '\0') c = static_cast<char>(0xC0);
    }
    return bytes;
}

PlannedOut consumeOut(FuzzedDataProvider& in, OutKind kind) {
    PlannedOut out;
    const int choice = in.ConsumeIntegralInRange(0, 3);
    if (choice == 0) return out;
    if (choice == 1) {
        out.kind = PlannedOut::Kind::Null;
        return out;
    }
    switch (kind) {
        case OutKind::Handle:
            out.kind = PlannedOut::Kind::Handle;
            out.bits = static_cast<std::uint64_t>(consumeHandle(in));
            break;
        case OutKind::Text:
            out.kind = PlannedOut::Kind::Text;
            out.text = consumeBytes(in, 40);
            break;
        case OutKind::Names: {
            out.kind = PlannedOut::Kind::Names;
            const auto count = in.ConsumeIntegralInRange<std::size_t>(0, choice == 3 ? 3000 : 8);
            for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
                if (in.ConsumeIntegralInRange(0, 15) == 0) {
                    out.names.emplace_back(std::nullopt);
                } else {
                    out.names.emplace_back(consumeBytes(in, 12));
                }
            }
            break;
        }
        case OutKind::Members: {
            out.kind = PlannedOut::Kind::Members;
            const auto count = in.ConsumeIntegralInRange<std::size_t>(0, choice == 3 ? 3000 : 8);
            for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
                const std::int32_t memberKind =
                    in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 2) : in.ConsumeIntegral<std::int32_t>();
                std::optional<std::string> name;
                if (in.ConsumeIntegralInRange(0, 15) != 0) name = consumeBytes(in, 12);
                out.members.emplace_back(memberKind, name);
            }
            break;
        }
    }
    return out;
}

Plan consumePlan(FuzzedDataProvider& in) {
    Plan plan;
    plan.method = in.ConsumeIntegralInRange(0u, 53u);
    for (jlong& handle : plan.handles) handle = consumeHandle(in);
    for (jint& value : plan.ints) value = in.ConsumeIntegral<jint>();
    plan.flag = in.ConsumeIntegral<jboolean>();
    std::set<std::string> seen = {kProgramPath};
    for (int i = 0; i < 6; ++i) {
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            plan.texts.emplace_back(std::nullopt);
            continue;
        }
        std::string text = consumeBytes(in, 24);
        // A lost text is told by its bytes, so the texts of one call differ.
        while (!seen.insert(text).second) text += "#" + std::to_string(i);
        plan.texts.emplace_back(text);
    }
    if (in.ConsumeIntegralInRange(0, 7) != 0) {
        std::vector<std::optional<std::string>> array;
        const auto count = in.ConsumeIntegralInRange<std::size_t>(0, in.ConsumeBool() ? 6 : 3000);
        std::set<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            if (in.remaining_bytes() > 0 && in.ConsumeIntegralInRange(0, 31) == 0) {
                array.emplace_back(std::nullopt);
                continue;
            }
            std::string name = in.remaining_bytes() > 0 ? consumeBytes(in, 10) : std::string();
            while (!names.insert(name).second) name += "#" + std::to_string(i);
            array.emplace_back(name);
        }
        plan.array = array;
    }
    for (const Operation& operation : kOperations) {
        PlannedReply reply;
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: reply.value = 0; break;
            case 1: reply.value = 1; break;
            case 2: reply.value = in.ConsumeIntegralInRange<std::int64_t>(-3, 0x101); break;
            default: reply.value = in.ConsumeIntegral<std::int64_t>(); break;
        }
        if (operation.returnsText) {
            reply.textResult = true;
            if (in.ConsumeBool()) reply.text = consumeBytes(in, 40);
        }
        for (OutKind kind : operation.outs) reply.outs.push_back(consumeOut(in, kind));
        plan.replies.push_back(reply);
    }
    plan.programPathSet = in.ConsumeIntegralInRange(0, 7) != 0;
    const char* const fields[] = {"", "libString", "cellString", "viewString", "fileString"};
    plan.lackingField = fields[in.ConsumeIntegralInRange(0, 4)];
    for (int i = 0; i < 4; ++i) {
        if (in.ConsumeBool()) {
            plan.fieldsBefore.emplace_back("before" + std::to_string(i));
        } else {
            plan.fieldsBefore.emplace_back(std::nullopt);
        }
    }
    plan.faultChoice = in.ConsumeIntegral<unsigned>();
    return plan;
}

Out scriptedOut(const PlannedOut& planned) {
    switch (planned.kind) {
        case PlannedOut::Kind::Untouched: return Out::untouched();
        case PlannedOut::Kind::Null: return Out::nullPointer();
        case PlannedOut::Kind::Handle: return Out::handle(planned.bits);
        case PlannedOut::Kind::Text: return Out::text(planned.text);
        case PlannedOut::Kind::Names: {
            Out out;
            out.kind = Out::Kind::Names;
            out.label = "<list>";
            for (const auto& name : planned.names) out.listNames.push_back(name ? rig::keepText(*name) : nullptr);
            return out;
        }
        case PlannedOut::Kind::Members: {
            Out out;
            out.kind = Out::Kind::Members;
            out.label = "<members>";
            for (const auto& [kind, name] : planned.members) {
                out.listMembers.push_back({kind, name ? rig::keepText(*name) : nullptr});
            }
            return out;
        }
    }
    return Out::untouched();
}

void scriptServices(const Plan& plan) {
    for (std::size_t i = 0; i < plan.replies.size(); ++i) {
        const PlannedReply& planned = plan.replies[i];
        rig::Reply reply;
        reply.value = planned.value;
        if (planned.textResult) {
            reply.value = planned.text ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(
                                             rig::keepText(*planned.text)))
                                       : 0;
        }
        for (const PlannedOut& out : planned.outs) reply.outs.push_back(scriptedOut(out));
        rig::scriptDefault(kOperations[i].name, reply);
    }
}

const PlannedReply& replyOf(const Plan& plan, const std::string& operation) {
    for (std::size_t i = 0; i < plan.replies.size(); ++i) {
        if (operation == kOperations[i].name) return plan.replies[i];
    }
    std::abort();
}

// Whether a list operation hands its list over: it reports success (its truth read as the bridge
// reads it) and stores a list.
int listsHandedOver(const Plan& plan, const std::string& operation, bool fullTruth) {
    const PlannedReply& reply = replyOf(plan, operation);
    const auto truth = static_cast<std::uint32_t>(reply.value & 0xFFFFFFFF);
    const bool success = fullTruth ? truth != 0 : (truth & 0xFF) != 0;
    const bool stores = reply.outs[0].kind == PlannedOut::Kind::Names || reply.outs[0].kind == PlannedOut::Kind::Members;
    return success && stores ? 1 : 0;
}

faults::Case caseOf(const Plan& plan) {
    faults::Case one;
    one.name = "native " + std::to_string(plan.method);
    const jlong h0 = plan.handles[0];
    const jlong h1 = plan.handles[1];
    const jlong h2 = plan.handles[2];
    const jint i0 = plan.ints[0];
    const jboolean flag = plan.flag;

    // Each run makes its own Strings and array, in parameter order.
    const auto shared = std::make_shared<const Plan>(plan);
    auto t = [shared](NativeRun& r, int i) {
        const auto& text = shared->texts[static_cast<std::size_t>(i)];
        return text ? r.vm.string(*text) : jstring{};
    };
    auto names = [shared](NativeRun& r) { return shared->array ? r.vm.stringArray(*shared->array) : jobjectArray{}; };
    auto prepare = [shared](NativeRun&) {
        scriptServices(*shared);
        rig::platform::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", shared->programPathSet ? kProgramPath : nullptr);
    };
    auto number = [](long long value) { return Outcome::number(value); };

    switch (plan.method) {
        case 0: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatInit)>("CategoryNI_kxCatInit"); return number(r.call(f, t(r, 0), h0, h1)); }; break;
        case 1: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle)>("CategoryNI_kxCatFreeHandle"); r.call(f, h0); return number(0); }; break;
        case 2: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatSave)>("CategoryNI_kxCatSave"); return number(r.call(f, h0, t(r, 0), t(r, 1))); }; break;
        case 3: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile)>("CategoryNI_kxCatAddCatFile"); return number(r.call(f, h0, t(r, 0), t(r, 1))); }; break;
        case 4: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIsModified)>("CategoryNI_kxCatIsModified"); return number(r.call(f, h0)); }; break;
        case 5: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatNeedRefresh)>("CategoryNI_kxCatNeedRefresh"); return number(r.call(f, h0)); }; break;
        case 6: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIsFileReadOnly)>("CategoryNI_kxCatIsFileReadOnly"); return number(r.call(f, h0)); }; break;
        case 7: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAppendFileList)>("CategoryNI_kxCatAppendFileList"); return number(r.call(f, h0, names(r), flag)); }; break;
        case 8: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatSetFileList)>("CategoryNI_kxCatSetFileList"); return number(r.call(f, h0, names(r))); }; break;
        case 9: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLibName)>("CategoryNI_kxCatGetLibName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 10: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetFilePath)>("CategoryNI_kxCatGetFilePath"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 11: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName)>("CategoryNI_kxCatGetCatName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 12: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetHierCatName)>("CategoryNI_kxCatGetHierCatName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 13: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath)>("CategoryNI_kxCatGetIncludePath"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 14: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkName)>("CategoryNI_kxCatGetLinkName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 15: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkedCat)>("CategoryNI_kxCatGetLinkedCat"); return number(r.call(f, h0)); }; break;
        case 16: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropName)>("CategoryNI_kxCatGetPropName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 17: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropValue)>("CategoryNI_kxCatGetPropValue"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 18: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropFile)>("CategoryNI_kxCatGetPropFile"); return number(r.call(f, h0)); }; break;
        case 19: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFreeIter)>("CategoryNI_kxCatFreeIter"); return number(r.call(f, h0)); }; break;
        case 20: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetIter)>("CategoryNI_kxCatGetIter"); return number(r.call(f, h0, i0, h1, h2)); }; break;
        case 21: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatIterNext)>("CategoryNI_kxCatIterNext"); return number(r.call(f, h0)); }; break;
        case 22: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetSpecType)>("CategoryNI_kxCatGetSpecType"); return number(r.call(f, h0)); }; break;
        case 23: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatGetParent)>("CategoryNI_kxCatGetParent"); return number(r.call(f, h0)); }; break;
        case 24: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatFindCat)>("CategoryNI_kxCatFindCat"); return number(r.call(f, h0, h1, t(r, 0))); }; break;
        case 25: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat)>("CategoryNI_kxCatAddCat"); return number(r.call(f, h0, h1, t(r, 0))); }; break;
        case 26: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat)>("CategoryNI_kxCatRemoveCat"); return number(r.call(f, h0, h1, flag)); }; break;
        case 27: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddLibObj)>("CategoryNI_kxCatAddLibObj"); jstring a = t(r, 0); jstring b = t(r, 1); jstring c = t(r, 2); jstring d = t(r, 3); return number(r.call(f, h0, h1, a, b, c, d)); }; break;
        case 28: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLibObj)>("CategoryNI_kxCatRemoveLibObj"); return number(r.call(f, h0, h1)); }; break;
        case 29: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddProp)>("CategoryNI_kxCatAddProp"); jstring a = t(r, 0); jstring b = t(r, 1); return number(r.call(f, h0, h1, a, b)); }; break;
        case 30: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveProp)>("CategoryNI_kxCatRemoveProp"); return number(r.call(f, h0)); }; break;
        case 31: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddInclude)>("CategoryNI_kxCatAddInclude"); return number(r.call(f, h0, t(r, 0))); }; break;
        case 32: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveInclude)>("CategoryNI_kxCatRemoveInclude"); return number(r.call(f, h0, h1)); }; break;
        case 33: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatAddLink)>("CategoryNI_kxCatAddLink"); return number(r.call(f, h0, h1, t(r, 0), h2)); }; break;
        case 34: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLink)>("CategoryNI_kxCatRemoveLink"); return number(r.call(f, h0, h1)); }; break;
        case 35:
            one.run = [=](NativeRun& r) {
                prepare(r);
                auto f = native<decltype(&Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj)>("CatLibObj_kxCatGetLibObj");
                jobject record = r.vm.instanceOf(r.vm.catLibObjClass(shared->lackingField));
                const char* const fields[] = {"libString", "cellString", "viewString", "fileString"};
                for (std::size_t i = 0; i < 4; ++i) {
                    if (shared->fieldsBefore[i]) r.vm.setField(record, fields[i], r.vm.string(*shared->fieldsBefore[i]));
                }
                r.callOn(record, f, h0);
                return Outcome::record(r.vm, record, shared->fieldsBefore);
            };
            break;
        case 36: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace)>("HBCatCtx_cHBInitPIWithNamespace"); return number(r.call(f, t(r, 0))); }; break;
        case 37: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBReleaseObj)>("HBCatCtx_cHBReleaseObj"); return number(r.call(f, h0)); }; break;
        case 38: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBGetObj)>("HBCatCtx_cHBGetObj"); jstring a = t(r, 0); jstring b = t(r, 1); jstring c = t(r, 2); jstring d = t(r, 3); jstring e = t(r, 4); return number(r.call(f, a, b, c, d, h0, e)); }; break;
        case 39: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatOpenEx)>("HBCatCtx_cHBCatOpenEx"); jstring a = t(r, 0); jstring b = t(r, 1); return number(r.call(f, h0, a, b, i0)); }; break;
        case 40: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatFindCat)>("HBCatCtx_cHBCatFindCat"); jstring a = t(r, 0); jstring b = t(r, 1); return number(r.call(f, h0, a, b)); }; break;
        case 41: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetRoLibCatList)>("HBCatCtx_cHBCatGetRoLibCatList"); return Outcome::array(r.vm, r.call(f)); }; one.listsHandedOver = listsHandedOver(plan, "hbCatGetRoLibCatList", true); break;
        case 42: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetLibCats)>("HBCatCtx_cHBCatGetLibCats"); return Outcome::array(r.vm, r.call(f, h0)); }; one.listsHandedOver = listsHandedOver(plan, "hbCatGetLibCats", false); break;
        case 43: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetCellsNotInCat)>("HBCatCtx_cHBCatGetCellsNotInCat"); return Outcome::array(r.vm, r.call(f, h0)); }; one.listsHandedOver = listsHandedOver(plan, "hbCatGetCellsNotInCat", false); break;
        case 44: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatOpenEx)>("HBCat_cHBCatOpenEx"); jstring a = t(r, 0); jstring b = t(r, 1); return number(r.call(f, h0, a, b, i0)); }; break;
        case 45: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatSave)>("HBCat_cHBCatSave"); return number(r.call(f, h0)); }; break;
        case 46: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatRemove)>("HBCat_cHBCatRemove"); return number(r.call(f, h0)); }; break;
        case 47: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatClose)>("HBCat_cHBCatClose"); return number(r.call(f, h0)); }; break;
        case 48: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatAddItem)>("HBCat_cHBCatAddItem"); return number(r.call(f, h0, t(r, 0), i0)); }; break;
        case 49: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatSubItem)>("HBCat_cHBCatSubItem"); return number(r.call(f, h0, t(r, 0))); }; break;
        case 50: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCatName)>("HBCat_cHBCatGetCatName"); return Outcome::text(r.vm, r.call(f, h0)); }; break;
        case 51: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatIsObjInCat)>("HBCat_cHBCatIsObjInCat"); return number(r.call(f, t(r, 0), h0)); }; break;
        case 52: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCats)>("HBCat_cHBCatGetCats"); return Outcome::array(r.vm, r.call(f, h0)); }; one.listsHandedOver = listsHandedOver(plan, "hbCatGetCatMembers", false); break;
        default: one.run = [=](NativeRun& r) { prepare(r); auto f = native<decltype(&Java_COM_quorvel_ryl_HBCat_cHBCatGetCells)>("HBCat_cHBCatGetCells"); return Outcome::array(r.vm, r.call(f, h0)); }; one.listsHandedOver = listsHandedOver(plan, "hbCatGetCatMembers", false); break;
    }
    return one;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Plan plan = consumePlan(in);
    const std::string problem = faults::checkOneFault(caseOf(plan), plan.faultChoice);
    rig::reset();
    if (!problem.empty()) {
        std::fprintf(stderr, "broken rule: native %u, %s\n", plan.method, problem.c_str());
        std::abort();
    }
    return 0;
}
