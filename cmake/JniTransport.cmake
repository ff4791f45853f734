# The phone's host transport over JNI. On the phone the NDK's own jni.h serves; elsewhere it is
# built when a JDK is installed (its jni.h; libjvm and javac for the tests that start a Java VM
# and its stand-in activity), so that it is tested off the phone. PAPERCHASE_JNI is ON when
# either is there; PAPERCHASE_JNI_TESTS tells whether the JVM tests can be built.
set(paperchase_jni_default OFF)
set(PAPERCHASE_JNI_TESTS OFF)
if(ANDROID)
    set(paperchase_jni_default ON) # jni.h is in the NDK's system headers
elseif(NOT CMAKE_CROSSCOMPILING)
    find_package(Java 11 COMPONENTS Development QUIET)
    if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
        # The headers and libjvm of the JDK whose javac is on the path, not of whichever JDK
        # the search meets first.
        file(REAL_PATH ${Java_JAVAC_EXECUTABLE} javac_path)
        get_filename_component(java_bin ${javac_path} DIRECTORY)
        get_filename_component(JAVA_HOME ${java_bin} DIRECTORY)
    endif()
    find_package(JNI COMPONENTS JVM QUIET)
    if(JNI_FOUND AND Java_JAVAC_EXECUTABLE)
        set(paperchase_jni_default ON)
        set(PAPERCHASE_JNI_TESTS ON)
    endif()
endif()
# A build folder configured before the JDK was installed (or after it was removed) follows the
# new default, unless the option was set to something other than the old default.
if(DEFINED CACHE{PAPERCHASE_JNI} AND DEFINED CACHE{PAPERCHASE_JNI_LAST_DEFAULT})
    if(PAPERCHASE_JNI STREQUAL PAPERCHASE_JNI_LAST_DEFAULT AND NOT paperchase_jni_default STREQUAL
                                                               PAPERCHASE_JNI_LAST_DEFAULT)
        set(PAPERCHASE_JNI ${paperchase_jni_default} CACHE BOOL "" FORCE)
    endif()
endif()
set(PAPERCHASE_JNI_LAST_DEFAULT ${paperchase_jni_default} CACHE INTERNAL "")
option(PAPERCHASE_JNI "Build the JNI host transport (the phone's; off it, against a JDK)" ${paperchase_jni_default})
if(PAPERCHASE_JNI AND NOT ANDROID AND NOT PAPERCHASE_JNI_TESTS)
    message(FATAL_ERROR "PAPERCHASE_JNI off the phone needs a JDK (javac, jni.h, libjvm): "
                        "install openjdk-17-jdk-headless")
endif()
if(PAPERCHASE_JNI_TESTS AND PAPERCHASE_JNI)
    message(STATUS "JNI host transport tested against ${JAVA_JVM_LIBRARY}")
else()
    set(PAPERCHASE_JNI_TESTS OFF)
endif()
