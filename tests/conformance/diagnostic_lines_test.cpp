// How each line reaches the stream: the whole line in one fprintf, so that lines of concurrent
// calls never mix, then a flush of stderr, except for the program-path line, which is left in
// the stream's buffer.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "category_natives.h"
#include "cell_library.h"
#include "os.h"
#include "tables.h"

namespace rig {
namespace {

using namespace natives;

struct LineRow {
    std::string name;
    std::function<void(BridgeTest&)> run;
    std::vector<std::string> streamCalls;
};

std::ostream& operator<<(std::ostream& out, const LineRow& row) { return out << row.name; }

std::string fprintfOf(const std::string& text) { return "fprintf stderr " + quoted(text); }
const std::string kFlush = "fflush stderr";

void save(BridgeTest& t) {
    jstring first = t.text("a");
    jstring second = t.text("b");
    t.call(kxCatSave(), jlong{7}, first, second);
}

void startWithoutProgramPath(BridgeTest& t) {
    const char* saved = std::getenv("ZNT_JAVA_APP_ARG_ZERO");
    const std::string savedValue = saved == nullptr ? "" : saved;
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", nullptr);
    t.call(hbCatCtx::cHBInitPIWithNamespace(), t.text("ns"));
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", saved == nullptr ? nullptr : savedValue.c_str());
}

// clang-format off
const LineRow kLineRows[] = {
    {"failed engine call: the whole line in one fprintf, then the flush",
     [](BridgeTest& t) {
         script("kxCatSave", answer(1));
         save(t);
     },
     {fprintfOf("Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n"), kFlush}},
    {"failed inspection of a library object: one fprintf, then the flush",
     [](BridgeTest& t) {
         script("kxCatInspectElem", answer(1));
         jobject record = t.vm.instanceOf(t.vm.catLibObjClass());
         CallScope scope(t.vm);
         kxCatGetLibObj()(t.vm.env(), record, jlong{9});
     },
     {fprintfOf("Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n"), kFlush}},
    {"refused step of a String[] result: one fprintf, then the flush",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         t.vm.refuseNthOf(Request::FindClass, 1);
         t.call(hbCatCtx::cHBCatGetLibCats(), jlong{7});
     },
     {fprintfOf("sMkJavaStringArray FindClass(String) returns NULL\n"), kFlush}},
    {"missing program path: one fprintf and no flush",
     startWithoutProgramPath,
     {fprintfOf("Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n")}},
    {"engine call that succeeds: no write and no flush",
     [](BridgeTest& t) {
         script("kxCatSave", answer(0));
         save(t);
     },
     {}},
};
// clang-format on

class LineWrites : public BridgeTest, public ::testing::WithParamInterface<LineRow> {};

TEST_P(LineWrites, Row) {
    GetParam().run(*this);
    EXPECT_EQ(streamCalls(), GetParam().streamCalls);
}

INSTANTIATE_TEST_SUITE_P(Bridge, LineWrites, ::testing::ValuesIn(kLineRows),
                         [](const ::testing::TestParamInfo<LineRow>& row) { return gtestName(row.param.name); });

}  // namespace
}  // namespace rig
