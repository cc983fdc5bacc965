/* The machine-dependent JNI declarations for 32- and 64-bit Windows, built with mingw-w64. The JDK's own
 * jni.h includes this file; cmake/Jdk.cmake puts this directory on the include path of the
 * Windows build. */
#ifndef RIZA_RA_CMAKE_WINDOWS_JNI_MD_H
#define RIZA_RA_CMAKE_WINDOWS_JNI_MD_H

/* Left empty on purpose: riza_ra.def (cmake/write_def.cmake writes it from the JNI headers)
 * alone says what riza_ra.dll exports, under the stdcall names the VM looks up. A dllexport
 * attribute would make GNU ld export each native a second time, without the leading underscore. */
#define JNIEXPORT
#define JNIIMPORT __declspec(dllimport)

/* On 32-bit x86 the VM calls natives, and natives call the VM's function table, with the stdcall
 * convention: arguments on the stack, removed by the callee. x86-64 has one convention only, on
 * which the compiler ignores (and warns about) a __stdcall. */
#if defined(__i386__)
#define JNICALL __stdcall
#else
#define JNICALL
#endif

/* The sizes the VM uses on this platform: 32-bit jint, 64-bit jlong, 8-bit signed jbyte. */
typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
