/*
 * Calls static Java methods by class name, method name and signature, and converts strings between
 * UTF-8 and Java's UTF-16. Each call builds a Call object, which gets the thread's environment,
 * pushes a local reference frame, looks up the class and method, and pops the frame on
 * destruction. Exceptions raised by the lookup or by the Java method are cleared, and the caller
 * sees false, an empty string or only a log line. Classes are sought with FindClass first, then
 * through the class loader that the constructor keeps as a global reference.
 */
#include "engine/platform/jni/JniHost.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaNames.h"

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
// Every local reference one call makes (class, loader argument, result, a thrown exception
// with its class and text) fits; -Xcheck:jni holds the frame to it.
constexpr jint kFrameCapacity = 16;
// Each text argument is one more local reference in that frame.
constexpr std::size_t kMaxArgs = 8;

// Used as a thread_local; vm stays null unless attachedJniEnv did the attaching, so a thread the
// JVM already knew is not detached by it.
struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

// Writes one to four bytes by the size of c. U+20AC takes the three-byte branch and becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point that starts at text[i] and its length in bytes; U+FFFD and 1 for a byte
// that does not start a well-formed sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> decodeUtf8(const std::string& text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    // Zero marks bytes that cannot lead: 80 to BF are continuation bytes, C0 and C1 could only
    // begin overlong forms, and F5 upwards would pass U+10FFFF.
    std::size_t length = lead >= 0xF5   ? 0
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    if (length == 0 || i + length > text.size()) return {0xFFFD, 1};
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        // A length of 1 makes the caller resume at the very next byte, so E2 41 42 gives U+FFFD,
        // then "AB".
        if ((byte(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to
    // 0, below 0x800, and is rejected as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {0xFFFD, 1};
    return {c, length};
}

// Names reach JNI through c_str(), where an embedded NUL would silently cut them short.
bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// The text of a thrown object (its toString), or "?" when even that fails.
std::string describe(JNIEnv* env, jthrowable thrown) {
    // The caller must have cleared the exception already, since these JNI calls are not allowed
    // while one is pending.
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "?";
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "?";
    }
    return fromJavaString(env, text);
}

}  // namespace

JNIEnv* attachedJniEnv(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // An attached thread gets its environment here; only JNI_EDETACHED goes on to attach.
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        ELOG_ERROR("host: the JVM gives this thread no JNI environment (status %d)", status);
        return nullptr;
    }
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("thisgame-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
    JNIEnv** out = &env;
#else
    void** out = reinterpret_cast<void**>(&env);
#endif
    if (vm->AttachCurrentThread(out, &args) != JNI_OK) {
        ELOG_ERROR("host: the JVM refuses to attach this thread");
        return nullptr;
    }
    // Detached when the thread ends: the JVM waits for attached threads when it shuts down.
    thread_local Detacher detacher;
    // Set only after the attach succeeded, which is what arms the detach at thread end.
    detacher.vm = vm;
    return env;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize n = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(std::max<jsize>(n, 0)));
    // Copies the UTF-16 units out, so there is no buffer to release. GetStringUTFChars would give
    // modified UTF-8, which encodes NUL and characters above U+FFFF differently.
    if (n > 0) env->GetStringRegion(text, 0, n, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ELOG_ERROR("host: a Java string could not be read");
        return {};
    }
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one forms one character and uses up both units: D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate without its partner becomes
        // U+FFFD.
        bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

// Builds UTF-16 itself because NewStringUTF expects modified UTF-8. Malformed bytes become U+FFFD
// instead of failing the conversion; null means the JVM could not create the string. The result is
// a local reference in the caller's frame.
jstring toJavaString(JNIEnv* env, const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto [c, length] = decodeUtf8(text, i);
        i += length;
        // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D from the top
        // ten bits and DE00 from the low ten.
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    jstring out = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                 static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return out;
}

// One lookup: a local frame that every reference of the call lives in, the class and the
// static method. The frame is popped when the call ends, whatever happened.
class JniHost::Call {
public:
    // Stops at the first step that fails, leaving id null, which is what found() reports. A
    // non-null env after construction means the frame was pushed, and the destructor relies on
    // that.
    Call(JniHost& host, const std::string& className, const std::string& method,
         const std::string& signature)
        : _className(className), _method(method), _signature(signature) {
        if (!isJniClassName(className) || method.empty() || hasNul(method) || hasNul(signature))
            return;
        env = attachedJniEnv(host._vm);
        if (!env) return;
        if (env->ExceptionCheck()) {
            // Not ours to clear: the Java code below us threw and has not returned yet.
            ELOG_ERROR("host: a Java exception is pending; %s.%s is not called", className.c_str(),
                       method.c_str());
            // Nulled because no frame was pushed, so the destructor must not pop one.
            env = nullptr;
            return;
        }
        if (env->PushLocalFrame(kFrameCapacity) != JNI_OK) {
            // A failed push leaves an OutOfMemoryError pending.
            env->ExceptionClear();
            env = nullptr;
            return;
        }
        cls = host.findClass(env, className);
        if (!cls) return;
        id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (env->ExceptionCheck()) {
            env->ExceptionClear();  // NoSuchMethodError, or the class failed to initialise
            id = nullptr;
        }
    }
    ~Call() {
        // Frees every local reference made during the call, cls included, so results must be
        // turned into C++ values before the Call goes away.
        if (env) env->PopLocalFrame(nullptr);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    bool found() const { return id != nullptr; }
    // found(), saying in the log why not.
    bool callable() const {
        if (!found())
            ELOG_ERROR("host: no static method %s.%s%s", _className.c_str(), _method.c_str(),
                       _signature.c_str());
        return found();
    }
    // After the call: true when it threw (the exception is cleared and logged).
    bool threw() const {
        jthrowable thrown = env->ExceptionOccurred();
        if (!thrown) return false;
        // Cleared before describe(), which calls into Java itself; thrown remains usable as a
        // local reference.
        env->ExceptionClear();
        ELOG_ERROR("host: %s.%s threw %s", _className.c_str(), _method.c_str(),
                   describe(env, thrown).c_str());
        return true;
    }

    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;

private:
    // References, not copies: the strings passed in must outlive the Call.
    const std::string& _className;
    const std::string& _method;
    const std::string& _signature;
};

JniHost::JniHost(JavaVM* vm, jobject classLoader) : _vm(vm) {
    if (!classLoader) return;
    JNIEnv* env = attachedJniEnv(vm);
    if (!env) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!env->ExceptionCheck())
        _loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // Catches a failure of either FindClass or GetMethodID. _loader then stays null, which turns
    // off the fallback in findClass.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ELOG_ERROR("host: ClassLoader.loadClass is not there; classes are found by FindClass");
        _loadClass = nullptr;
    } else {
        // A global reference, because the one passed in may be local and end with the native call
        // that supplied it.
        _loader = env->NewGlobalRef(classLoader);
    }
    if (loaderClass) env->DeleteLocalRef(loaderClass);
}

JniHost::~JniHost() {
    if (!_loader) return;
    // No attaching here: this may run while the process ends. A thread that has no
    // environment leaves the reference to the JVM, which is going away with the process.
    JNIEnv* env = nullptr;
    if (_vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK)
        env->DeleteGlobalRef(_loader);
}

// The fallback matters on threads attached from native code, where FindClass may search only the
// system loader and miss the app's classes. Null means neither way found it, with no exception
// left pending.
jclass JniHost::findClass(JNIEnv* env, const std::string& className) {
    jclass cls = env->FindClass(className.c_str());
    if (!env->ExceptionCheck()) return cls;
    env->ExceptionClear();
    if (!_loader) return nullptr;
    std::string dotted = className;
    // loadClass takes dotted names: "java/lang/String" becomes "java.lang.String".
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring name = env->NewStringUTF(dotted.c_str());
    if (!name) {
        env->ExceptionClear();
        return nullptr;
    }
    jobject found = env->CallObjectMethod(_loader, _loadClass, name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // ClassNotFoundException
        return nullptr;
    }
    return static_cast<jclass>(found);
}

bool JniHost::getStaticMethodInfo(const std::string& className, const std::string& method,
                                  const std::string& signature) {
    // Looks the method up without running it, though the lookup may initialise the class. The
    // temporary Call pops its frame at the end of this statement.
    return Call(*this, className, method, signature).found();
}

std::string JniHost::callStaticStringMethod(const std::string& className, const std::string& method,
                                            const std::string& signature) {
    if (!hasShape(className, method, signature, kStringShape)) return {};
    Call call(*this, className, method, signature);
    if (!call.callable()) return {};
    auto text = static_cast<jstring>(call.env->CallStaticObjectMethod(call.cls, call.id));
    if (call.threw()) return {};
    // The text is copied before call is destroyed and its frame popped. A null Java string gives
    // "", the same as a failure.
    return fromJavaString(call.env, text);
}

void JniHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, int arg) {
    // The signature is only checked here; callStatic derives its own from the arguments, "(I)V"
    // for a single int.
    if (hasShape(className, method, signature, kIntShape)) callStatic(className, method, {arg});
}

void JniHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    if (hasShape(className, method, signature, kVoidShape)) callStatic(className, method, {});
}

// An int followed by a string gives "(ILjava/lang/String;)V", and no arguments give "()V".
std::string voidSignatureFor(const std::vector<JavaArg>& args) {
    std::string signature = "(";
    for (const JavaArg& arg : args)
        signature += std::holds_alternative<int>(arg) ? "I" : "Ljava/lang/String;";
    return signature + ")V";
}

bool JniHost::callStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaArg>& args) {
    if (args.size() > kMaxArgs) {
        ELOG_ERROR("host: %s.%s: %zu arguments are more than a call takes", className.c_str(),
                   method.c_str(), args.size());
        return false;
    }
    // A named local because call keeps a reference to it for its log lines.
    const std::string signature = voidSignatureFor(args);
    Call call(*this, className, method, signature);
    if (!call.callable()) return false;
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = static_cast<jint>(*n);
        } else if (!(values[i].l = toJavaString(call.env, std::get<std::string>(args[i])))) {
            // Strings already converted for earlier arguments are released with the frame when
            // call is destroyed.
            ELOG_ERROR("host: %s.%s not called: a text did not become a Java string",
                       className.c_str(), method.c_str());
            return false;
        }
    }
    // The A form takes its arguments as an array, so their number can be decided at run time;
    // values follows the order of the signature.
    call.env->CallStaticVoidMethodA(call.cls, call.id, values.data());
    return !call.threw();
}

}  // namespace engine
