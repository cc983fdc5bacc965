// Opening a cell-library category, shared by HBCatCtx and HBCat, which differ only in which
// texts they refuse.
#ifndef RIZA_RA_CELLLIB_OPEN_CATEGORY_H
#define RIZA_RA_CELLLIB_OPEN_CATEGORY_H

#include <jni.h>

// Copies both texts (a null String is passed as null), opens the category, frees the first copy
// then the second, and returns the category sign-extended; 0 when none was opened.
jlong openCategory(JNIEnv* env, jlong jHandle, jstring jFirst, jstring jSecond, jint jMode);

#endif
