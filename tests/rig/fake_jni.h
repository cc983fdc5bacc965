// A fake Java VM environment on the JDK's own function table.
//
// Only the VM functions the library may use answer; every other slot traps: its trap has the
// slot's own signature, fails the row and answers zero, so that the rows after it still run.
// Each call is recorded in the shared event log, every VM rule the library could break is
// checked (calls with an exception pending, bytes given back twice or with the wrong String,
// local references deleted that are not live), and any request that the VM may refuse can be
// refused on purpose.
#ifndef RIZA_RIG_FAKE_JNI_H
#define RIZA_RIG_FAKE_JNI_H

#include <jni.h>

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "recorder.h"

namespace rig {

// The requests a VM may refuse (answer null with an exception pending).
enum class Request {
    GetStringUTFChars,
    NewStringUTF,
    FindClass,
    NewObjectArray,
    GetObjectArrayElement,
    GetObjectClass,
    GetFieldID,
};

class FakeVm {
public:
    FakeVm();
    FakeVm(const FakeVm&) = delete;
    FakeVm& operator=(const FakeVm&) = delete;
    ~FakeVm();

    JNIEnv* env();
    // The class a static native is called on.
    jclass receiverClass();

    // ---- Objects the test hands to the library (live local references of the caller) ------
    // A String of the given modified UTF-8 bytes, labelled s1, s2, ... in creation order.
    jstring string(const std::string& bytes);
    // A String[] labelled a1, a2, ...; a nullopt element is a null element.
    jobjectArray stringArray(const std::vector<std::optional<std::string>>& elements);
    // A class labelled c1, c2, ... with String fields of these names (signature Ljava/lang/String;).
    jclass classWithStringFields(const std::string& name, const std::vector<std::string>& fields);
    // The CatLibObj class with its four fields, or lacking one of them.
    jclass catLibObjClass(const std::string& lacking = "");
    // An instance labelled o1, o2, ... whose fields hold the given Strings (or null).
    jobject instanceOf(jclass cls);
    void setField(jobject object, const std::string& field, jstring value);

    // ---- Refusals ---------------------------------------------------------------------------
    // Refuses the n-th refusable request of the next call (1-based, counting all kinds).
    void refuseNth(int n);
    // Refuses the n-th request of one kind in the next call.
    void refuseNthOf(Request kind, int n);

    // ---- Around one native call -----------------------------------------------------------
    void beginCall();
    // Checks that every lent text came back exactly once; records violations.
    void endCall();

    // ---- What the call left ----------------------------------------------------------------
    bool isString(jobject object) const;
    std::string bytesOf(jobject string) const;
    std::string labelOf(jobject object) const;
    // Elements of a String[]: their bytes, nullopt for null elements.
    std::vector<std::optional<std::string>> elementsOf(jobject array) const;
    std::optional<std::string> fieldOf(jobject object, const std::string& field) const;
    // The exception the VM holds pending (empty if none).
    std::string pendingException() const { return pending_ == nullptr ? "" : pending_; }
    // Local references the library made during the last call: still live, and the most at once.
    int liveLocalRefs() const { return live_ - baseline_; }
    int peakLocalRefs() const { return peak_ - baseline_; }
    const std::vector<std::string>& violations() const { return violations_; }

    // ---- Used by the function table --------------------------------------------------------
    struct Object;
    struct Field {
        Object* owner;
        std::string name;
        std::string signature;
    };
    struct Object {
        enum class Kind { String, Array, Class, Instance } kind;
        char letter;  // the label: letter and number, s1, a2, c3, o4
        std::uint32_t number;
        std::string label() const;
        std::string bytes;                           // String
        std::vector<Object*> elements;               // Array
        std::string className;                       // Class
        std::vector<std::unique_ptr<Field>> fields;  // Class
        Object* cls = nullptr;                       // Instance, Array element class
        std::map<std::string, Object*> values;       // Instance
    };
    struct Ref {
        Object* target;
        bool live;
    };
    struct Lend {
        Object* string;
        char* bytes;
        bool givenBack;
    };

    void violation(const std::string& what);
    // Records the call; a violation if an exception is pending (unless the call is allowed then).
    void enter(const char* function, std::initializer_list<Arg> arguments, bool allowedWithPendingException = false);
    // A reference as an event argument: its object's label, or null.
    Arg argOf(jobject reference) const;
    // Whether this request is to be refused; counts it.
    bool refuses(Request kind);
    // Marks the request just entered as refused, with the exception it leaves pending.
    void refuse(const char* exception);
    Object* resolve(jobject reference, const char* function);
    jobject newRef(Object* target);
    void dropRef(jobject reference);
    Object* makeObject(Object::Kind kind, char letter);
    std::string name(jobject reference) const;

    Object* stringClass_ = nullptr;
    std::vector<Lend> lends_;
    std::unordered_map<const char*, std::size_t> lendOf_;  // by the pointer lent

private:
    struct Env {
        JNIEnv_ env;  // first member: the JNIEnv* handed out points here
        FakeVm* owner;
    };

    JNINativeInterface_ table_{};
    Env env_{};
    std::deque<Object> objects_;  // deque: objects never move
    std::deque<Ref> refs_;
    std::array<std::uint32_t, 128> counters_{};  // by label letter
    Object* receiver_ = nullptr;

    const char* pending_ = nullptr;  // the exception pending, a name of static storage
    int live_ = 0;
    int baseline_ = 0;
    int peak_ = 0;
    int refusableSeen_ = 0;
    std::array<int, 7> seenOf_{};  // by Request
    std::vector<int> refuseNth_;
    std::vector<std::pair<Request, int>> refuseNthOf_;
    std::vector<std::string> violations_;
};

}  // namespace rig

#endif
