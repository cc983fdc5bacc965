#include "open_category.h"

#include "handles.h"
#include "hbpi.h"
#include "texts.h"
#include "vm.h"

jlong openCategory(JNIEnv* env, jlong jHandle, jstring jFirst, jstring jSecond, jint jMode) {
    Vm vm(env);
    CopiedText first = copyText(vm, jFirst);
    CopiedText second = copyText(vm, jSecond);
    void* category = hbCatOpenEx(toPointer(jHandle), first.get(), second.get(), jMode);

    first.release();
    second.release();
    return toHandle(category);
}
