// The JNI host against a real JVM (started here with JNI_CreateJavaVM, -Xcheck:jni on): calls
// reach the Java host with their arguments, a host without a method is left alone with no
// exception pending, and a hundred thousand calls hold no local reference. Everything the JVM
// prints goes through a hook; a test ends with it empty, so -Xcheck:jni has nothing to say.
#include <gtest/gtest.h>
#include <jni.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/jni/JniHost.h"
#include "engine/platform/jni/JniPlatform.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::JniHost;

// Class names are written with slashes, the form that FindClass expects; the dotted form is one of
// the failing cases further down.
constexpr const char* kRecording = "org/thisgame/test/RecordingHost";
// Has methods that nearly match what the host asks for, such as one that takes a long and one that
// is not static.
constexpr const char* kPartial = "org/thisgame/test/PartialHost";
constexpr const char* kThrowing = "org/thisgame/test/ThrowingHost";
// Can't be found through the normal class path; it is reached through a class loader handed to the
// host.
constexpr const char* kIsolated = "org/thisgame/isolated/IsolatedHost";
// JNI signatures: no argument and a String back, and below it one int and nothing back.
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kInt = "(I)V";

// The JVM may print from any of its threads, so the collected text is guarded by a lock.
std::mutex g_outputLock;
std::string g_output;
// Turned off by the leak test, so that the report it provokes on purpose does not clutter the
// console.
bool g_echo = true;

jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char line[4096];
    // The result is the length the full text would have had, while the buffer holds at most 4095
    // characters and a terminator. A message of 5000 characters is collected cut to 4095, and 5000
    // is returned.
    int n = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard lock(g_outputLock);
    g_output += line;
    if (g_echo) std::fputs(line, stream);
    return n;
}

std::string takeJvmOutput() {
    std::lock_guard lock(g_outputLock);
    // Taking the text and emptying the buffer happen under one lock, so a line printed meanwhile
    // ends up either in this result or in the next one.
    return std::exchange(g_output, {});
}

// Null until the environment below has started the JVM; the fixture checks it before each test.
JavaVM* g_vm = nullptr;

// Starts the one JVM that all the tests share. It is a global environment and not part of the
// fixture because a process can't create a second JVM after the first.
class Jvm : public ::testing::Environment {
public:
    void SetUp() override {
        // Kept in a named variable because the option below stores a pointer into its buffer,
        // which must stay valid until JNI_CreateJavaVM has read it.
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {classPath.data(), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureJvmOutput)},
        };
        // The 3 must match the number of options. JNI_FALSE makes the JVM refuse to start on an
        // option it does not know, where JNI_TRUE would let some of them be ignored.
        JavaVMInitArgs args{JNI_VERSION_1_6, 3, options, JNI_FALSE};
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
    // The JVM is left to the end of the process: DestroyJavaVM would wait forever for a
    // thread the host forgot to detach, and the thread test asks that question directly.
};

// Runs before main, which is how the environment is registered in time. GoogleTest owns the object
// and deletes it, so nothing here may do so.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new Jvm);

// Gives each test the JNI environment of its own thread and an empty record of output and calls.
// Afterwards it demands that no exception is pending and that the JVM printed nothing.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        env = engine::attachedJniEnv(g_vm);
        ASSERT_NE(env, nullptr);
        // Output and calls left by an earlier test, or by starting the JVM, are thrown away.
        // takeCalls goes through Java and therefore needs env to be set first.
        takeJvmOutput();
        takeCalls();
    }
    void TearDown() override {
        // The exception is reported first and cleared after that, so a failing test does not hand
        // a pending exception to the next one.
        EXPECT_FALSE(env->ExceptionCheck());
        env->ExceptionClear();
        EXPECT_EQ(takeJvmOutput(), "") << "the JVM (-Xcheck:jni) had something to say";
    }

    // A static method of a test class, called straight through the JNI.
    jobject callObject(const char* cls, const char* method, const char* signature, ...) {
        // The object returned is a local reference that the caller has to delete; the class
        // reference is released here.
        jclass c = env->FindClass(cls);
        EXPECT_NE(c, nullptr) << cls;
        if (!c) return nullptr;
        jmethodID m = env->GetStaticMethodID(c, method, signature);
        EXPECT_NE(m, nullptr) << method;
        va_list args;
        va_start(args, signature);
        // The V form is needed because the arguments arrive as a va_list. If the method was not
        // found the call is skipped, and the exception from the failed lookup is then reported by
        // the check below.
        jobject result = m ? env->CallStaticObjectMethodV(c, m, args) : nullptr;
        va_end(args);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
        return result;
    }
    std::string callString(const char* cls, const char* method) {
        auto s = static_cast<jstring>(callObject(cls, method, kString));
        std::string out = engine::fromJavaString(env, s);
        env->DeleteLocalRef(s);
        return out;
    }
    int callInt(const char* cls, const char* method) {
        jclass c = env->FindClass(cls);
        int n = env->CallStaticIntMethod(c, env->GetStaticMethodID(c, method, "()I"));
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
        return n;
    }
    std::string takeCalls() { return callString(kRecording, "takeCalls"); }
    void setUniqueId(const std::u16string& id) {
        // NewString takes UTF-16 units and a length, so zero characters and lone surrogates reach
        // Java unchanged. NewStringUTF would stop at the first zero byte.
        jstring s = env->NewString(reinterpret_cast<const jchar*>(id.data()),
                                   static_cast<jsize>(id.size()));
        jclass c = env->FindClass(kRecording);
        env->CallStaticVoidMethod(
            c, env->GetStaticMethodID(c, "setUniqueId", "(Ljava/lang/String;)V"), s);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
        env->DeleteLocalRef(s);
    }

    // Belongs to the thread that runs the test. The tests that start a thread go through the host
    // there and leave this pointer alone.
    JNIEnv* env = nullptr;
};

TEST_F(JniHostTest, CallsReachJavaWithTheirArguments) {
    JniHost host(g_vm);
    std::string expected;
    for (const char* method : {"loadAd", "showAd", "hideAd"}) {
        EXPECT_TRUE(host.getStaticMethodInfo(kRecording, method, kInt)) << method;
        // INT_MAX and INT_MIN show that the whole range of an int gets through. Three methods with
        // six values each make 18 recorded calls.
        for (int kind : {1, 2, 0, -7, INT_MAX, INT_MIN}) {
            host.callStaticVoidMethod(kRecording, method, kInt, kind);
            expected += (expected.empty() ? "" : " ") + std::string(method) + "(" +
                        std::to_string(kind) + ")";
        }
    }
    EXPECT_TRUE(host.getStaticMethodInfo(kRecording, "getUniqueID", kString));
    setUniqueId(u"device-42");
    EXPECT_EQ(host.callStaticStringMethod(kRecording, "getUniqueID", kString), "device-42");
    host.callStaticVoidMethod(kRecording, "ping", "()V");
    // getUniqueID() appears once although it was also looked up, so getStaticMethodInfo finds a
    // method without calling it.
    EXPECT_EQ(takeCalls(), expected + " getUniqueID() ping()");
}

TEST_F(JniHostTest, TheDeviceIdArrivesAsUtf8) {
    struct Case {
        std::u16string java;
        std::string ours;
    };
    // U+1F600 is two units in Java, D83D and DE00, and has to come back as the four bytes F0 9F 98
    // 80. The JVM's own modified UTF-8 would give three bytes for each half. A half without its
    // partner becomes U+FFFD.
    const Case cases[] = {
        {u"", ""},
        {u"a1b2c3d4e5f60718", "a1b2c3d4e5f60718"},
        {u"\u00e9t\u00e9 \u2713", "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93"},
        {u"\U0001F600x", "\xf0\x9f\x98\x80x"},                 // beyond the BMP: a surrogate pair
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // NUL is a character in Java
        {u"x\xD800y", "x\xef\xbf\xbdy"},                       // lone high surrogate
        {u"\xDC00", "\xef\xbf\xbd"},                           // lone low surrogate
    };
    JniHost host(g_vm);
    for (const Case& c : cases) {
        setUniqueId(c.java);
        EXPECT_EQ(host.callStaticStringMethod(kRecording, "getUniqueID", kString), c.ours);
    }
}

TEST_F(JniHostTest, OurTextBecomesTheSameJavaString) {
    struct Case {
        std::string ours;
        std::u16string java;
    };
    // Each byte that can't be decoded becomes its own U+FFFD: two for the sequence that is cut
    // short, four for the one past U+10FFFF.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80", u"\u00e9\u2713\U0001F600"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xff", u"\uFFFD"},                                // not a lead byte
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xe2\x9c", u"\uFFFD\uFFFD"},                      // cut short
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        jstring s = engine::toJavaString(env, c.ours);
        ASSERT_NE(s, nullptr);
        // The length is counted in UTF-16 units, not characters, so the second case has four: one
        // for each of the first two characters and two for the emoji.
        std::u16string got(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
        env->GetStringRegion(s, 0, static_cast<jsize>(got.size()),
                             reinterpret_cast<jchar*>(got.data()));
        EXPECT_EQ(got, c.java) << c.ours;
        env->DeleteLocalRef(s);
    }
}

TEST_F(JniHostTest, AHostWithoutAMethodChangesNothingAndRaisesNothing) {
    struct Case {
        const char* cls;
        // Method and signature are std::string so that a name with a zero byte in it keeps its
        // full length.
        std::string method;
        std::string signature;
    };
    const Case cases[] = {
        {kPartial, "getUniqueID", kString},  // it has getUniqueId only
        {kPartial, "hideAd", kInt},          // it takes a long
        {kPartial, "showAd", kInt},          // not static
        {"org/thisgame/test/NoSuchHost", "loadAd", kInt},
        {"org.thisgame.test.RecordingHost", "loadAd", kInt},  // not the JNI form
        {"Lorg/thisgame/test/RecordingHost;", "loadAd", kInt},
        {"", "loadAd", kInt},
        {kRecording, "", kInt},
        {kRecording, std::string("loadAd\0x", 8), kInt},  // the JVM would see "loadAd"
    };
    JniHost host(g_vm);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.method);
        testing_support::LogCapture log;
        EXPECT_FALSE(host.getStaticMethodInfo(c.cls, c.method, c.signature));
        // The signature decides which kind of call is tried, so the failing lookup is followed by
        // the call that would normally go with it.
        if (c.signature == kString)
            EXPECT_EQ(host.callStaticStringMethod(c.cls, c.method, c.signature), "");
        else
            host.callStaticVoidMethod(c.cls, c.method, c.signature, 2);
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(log.contains("no static method"));
    }
    // A call whose signature does not fit its shape is refused before the JVM sees it.
    EXPECT_EQ(host.callStaticStringMethod(kRecording, "loadAd", kInt), "");
    host.callStaticVoidMethod(kRecording, "getUniqueID", kString, 1);
    host.callStaticVoidMethod(kRecording, "loadAd", "()V");

    EXPECT_EQ(takeCalls(), "");
    // The near matches in the partial class must not have been called in place of the methods
    // asked for.
    EXPECT_EQ(callInt(kPartial, "strayCallCount"), 0);
    // The class itself was found: the method it has is called.
    host.callStaticVoidMethod(kPartial, "loadAd", kInt, 1);
    EXPECT_EQ(callInt(kPartial, "loadAdCount"), 1);
}

TEST_F(JniHostTest, AHostMethodThatThrowsLeavesNothingPending) {
    JniHost host(g_vm);
    testing_support::LogCapture log;
    EXPECT_EQ(host.callStaticStringMethod(kThrowing, "getUniqueID", kString), "");
    EXPECT_FALSE(env->ExceptionCheck());
    host.callStaticVoidMethod(kThrowing, "showAd", kInt, 2);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(host.callStaticStringMethod(kThrowing, "deviceName", kString), "");  // null
    // All three methods really ran, so the empty results come from what Java did and not from a
    // failed lookup.
    EXPECT_EQ(callInt(kThrowing, "callCount"), 3);
    EXPECT_TRUE(log.contains("IllegalStateException: no id on this device"));
    EXPECT_TRUE(log.contains("UnsupportedOperationException: no ads for kind 2"));
}

// Shows that the check below can fail: a frame holding far more references than it planned
// for (the JVM allows some slack) is reported by -Xcheck:jni through the output hook.
TEST_F(JniHostTest, TheJvmReportsLeakedLocalReferences) {
    g_echo = false;
    // Room for 16 references is asked for and 100 are made, to go well beyond the slack.
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    for (int i = 0; i < 100; ++i) env->NewStringUTF("leaked");
    // Frees the hundred references together, so the leak made here does not last beyond this test.
    env->PopLocalFrame(nullptr);
    g_echo = true;
    // Taking the report also empties the buffer, which the check in TearDown needs in order to
    // pass.
    EXPECT_NE(takeJvmOutput().find("JNI local refs"), std::string::npos);
}

TEST_F(JniHostTest, AHundredThousandCallsLeaveNoLocalReference) {
    JniHost host(g_vm);
    setUniqueId(u"id");
    // The same frame size as in the leak test, so references left behind by the calls would bring
    // the same report, and TearDown would fail on it.
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    // Four calls in each of 25000 rounds make the 100000 counted at the end.
    for (int i = 0; i < 25000; ++i) {
        host.callStaticStringMethod(kRecording, "getUniqueID", kString);
        host.callStaticVoidMethod(kRecording, "loadAd", kInt, 2);
        host.callStaticVoidMethod(kRecording, "showAd", kInt, 2);
        host.callStaticVoidMethod(kRecording, "hideAd", kInt, 1);
    }
    // The check runs as a JNI function returns: one more call while the frame still stands.
    env->DeleteLocalRef(env->NewStringUTF("probe"));
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(callInt(kRecording, "callCount"), 100000);
    // Empties the long record of calls that this test has built up in the Java class.
    takeCalls();
}

TEST_F(JniHostTest, AThreadTheJvmDidNotStartIsAttachedAndLetGo) {
    JniHost host(g_vm);
    // The thread is joined before anything is asked, so its call has been recorded and its
    // clean-up at thread exit has run.
    std::thread([&] { host.callStaticVoidMethod(kRecording, "loadAd", kInt, 5); }).join();
    EXPECT_EQ(takeCalls(), "loadAd(5)");
    EXPECT_EQ(callString(kRecording, "lastCallerName"), "thisgame-native");
    jclass c = env->FindClass(kRecording);
    // Java regards an attached thread as alive until it is detached, so a false here means the
    // host let go of it when it ended.
    jboolean alive =
        env->CallStaticBooleanMethod(c, env->GetStaticMethodID(c, "lastCallerAlive", "()Z"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(c);
    EXPECT_FALSE(alive) << "the thread stayed attached after it ended";
}

TEST_F(JniHostTest, TheAppsClassLoaderFindsWhatFindClassCannot) {
    jstring folder = env->NewStringUTF(JNI_TEST_ISOLATED_CLASSES);
    jobject loader = callObject("org/thisgame/test/Loaders", "forFolder",
                                "(Ljava/lang/String;)Ljava/lang/ClassLoader;", folder);
    env->DeleteLocalRef(folder);
    ASSERT_NE(loader, nullptr);
    {
        testing_support::LogCapture log;
        JniHost plain(g_vm);
        // Without a loader the class is not found, which proves that the success further down is
        // due to the loader.
        EXPECT_FALSE(plain.getStaticMethodInfo(kIsolated, "loadAd", kInt));
        // If this call did get through, the total at the end would be 107 and not 7.
        plain.callStaticVoidMethod(kIsolated, "loadAd", kInt, 100);
    }
    JniHost host(g_vm, loader);
    // The local reference is deleted while the host goes on being used, so the host must hold a
    // reference of its own.
    env->DeleteLocalRef(loader);
    EXPECT_TRUE(host.getStaticMethodInfo(kIsolated, "loadAd", kInt));
    host.callStaticVoidMethod(kIsolated, "loadAd", kInt, 3);
    // A thread started in native code has no Java caller whose class loader FindClass could use,
    // so this call too depends on the loader given to the host. With the 3 from above it makes the
    // total of 7.
    std::thread([&] { host.callStaticVoidMethod(kIsolated, "loadAd", kInt, 4); }).join();
    EXPECT_EQ(host.callStaticStringMethod(kIsolated, "total", kString), "7");
}

// Links and web views go to the app's class with their text whole; what is not http(s) stays
// on this side, and a class without the method is logged with nothing pending.
TEST_F(JniHostTest, LinksAndWebViewsReachJavaAndOnlyHttpLeaves) {
    engine::JniUrlOpener urls(g_vm, nullptr, kRecording);
    const std::string page = "https://example.com/apps/\xc3\xa9t\xc3\xa9?id=1&x=%20";
    EXPECT_TRUE(urls.open(page));
    // The scheme is matched without regard to case, and the record below shows that the address is
    // passed on as it was written.
    EXPECT_TRUE(urls.open("HTTP://example.com"));
    {
        testing_support::LogCapture log;
        // Besides the other schemes, an address with no host and one with a line break in it are
        // refused too.
        for (const char* refused : {"", "javascript:alert(1)", "file:///etc/passwd",
                                    "intent://scan/#Intent;end", "https://", "https://a\nb"})
            EXPECT_FALSE(urls.open(refused)) << refused;
        EXPECT_TRUE(log.contains("refused to open"));
    }
    // Exactly two calls are recorded, so nothing that was refused reached Java.
    EXPECT_EQ(takeCalls(),
              "openUrl(https://example.com/apps/\u00e9t\u00e9?id=1&x=%20) "
              "openUrl(HTTP://example.com)");

    engine::JniWebViews views(g_vm, nullptr, kRecording);
    views.show(3, {151, 229, 1600, 675});
    views.load(3, "https://example.com/privacy");
    {
        testing_support::LogCapture log;
        views.load(3, "javascript:alert(1)");
        EXPECT_TRUE(log.contains("refused to load"));
    }
    views.hide(3);
    // A negative position and the largest int are passed through as they are; this side does not
    // clip the rectangle.
    views.show(3, {-5, 0, 0, 2147483647});
    views.remove(3);
    // The refused load is missing from the record, and the other calls arrive in the order they
    // were made.
    EXPECT_EQ(takeCalls(),
              "showWebView(3,151,229,1600,675) loadWebViewUrl(3,https://example.com/privacy) "
              "hideWebView(3) showWebView(3,-5,0,0,2147483647) removeWebView(3)");

    testing_support::LogCapture log;
    engine::JniUrlOpener lacking(g_vm, nullptr, kPartial);
    // The caller learns from the result that the link was not opened, even though the address
    // itself was acceptable.
    EXPECT_FALSE(lacking.open("https://example.com"));
    engine::JniWebViews none(g_vm, nullptr, kPartial);
    // hide has no result to look at, so the log line checked below is the sign that the method was
    // missing.
    none.hide(1);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(
        log.contains("no static method org/thisgame/test/PartialHost.openUrl"
                     "(Ljava/lang/String;)V"));
    EXPECT_TRUE(log.contains("PartialHost.hideWebView(I)V"));
    EXPECT_EQ(callInt(kPartial, "strayCallCount"), 0);
}

}  // namespace
