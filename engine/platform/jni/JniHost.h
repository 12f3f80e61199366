#pragma once
// The host activity on a real JVM, and any other static method of the app's Java classes
// (callStatic; the phone's URL opener and web views use it): each call finds the class, looks
// the static method up by name and signature, calls it and lets go of every local reference
// before it returns, so the game may call as often as it likes from a thread that never
// returns to Java.
//
// Nothing is cached between calls but the class loader: a host that gains or loses a method
// (another build of the app) is seen at the next call. A class or method that is not there,
// a method that throws, or a Java string that cannot be read leaves no exception pending: the
// call does nothing (or returns "") and says so in the log.
//
// Classes are found with FindClass first. On a thread the JVM did not start, FindClass only
// sees the system class loader, which on a phone does not know the app's classes; the loader
// given at construction (the app's, taken from the class that started the game) is asked then.
//
// A calling thread that is not attached to the JVM is attached on its first call and detached
// when it ends. Built only when a JDK (or the NDK) provides jni.h.
#include <jni.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/platform/HostActivity.h"

namespace engine {

// An argument of a static call: an int, or a text passed as a Java String.
using JavaArg = std::variant<int, std::string>;
// The signature of a static void method taking these arguments: "(ILjava/lang/String;)V".
std::string voidSignatureFor(const std::vector<JavaArg>& args);

class JniHost : public HostActivity {
public:
    // `classLoader` may be null (FindClass alone); the host keeps its own global reference.
    explicit JniHost(JavaVM* vm, jobject classLoader = nullptr);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    bool getStaticMethodInfo(const std::string& className, const std::string& method,
                             const std::string& signature) override;
    std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature, int arg) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;

    // A static void method taking `args`, by the signature they make. False (logged) when the
    // class or method is not there, a text cannot become a Java string, or the method threw.
    bool callStatic(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args);

private:
    class Call;
    // A local reference to the class, or null (with nothing pending) when it is not found.
    jclass findClass(JNIEnv* env, const std::string& className);

    JavaVM* _vm;
    jobject _loader = nullptr;  // global reference
    jmethodID _loadClass = nullptr;
};

// The JNI environment of the calling thread, attaching the thread when it is not (it is
// detached again when it ends); null when the JVM refuses.
JNIEnv* attachedJniEnv(JavaVM* vm);

// A Java string as UTF-8 (from its UTF-16, so characters beyond the BMP come out whole; an
// unpaired surrogate becomes U+FFFD). Null, or a string that cannot be read, gives "".
std::string fromJavaString(JNIEnv* env, jstring text);
// UTF-8 as a new local Java string (a byte that is not UTF-8 becomes U+FFFD); null, with
// nothing pending, when the JVM cannot make it.
jstring toJavaString(JNIEnv* env, const std::string& text);

}  // namespace engine
