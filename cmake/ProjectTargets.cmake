# Helpers that give every project target the same warnings, include root and source globbing.

function(paperchase_warnings target)
    # Clang (the fuzz build) names the local-shadowing warning differently.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(shadow -Wshadow-uncaptured-local)
    else()
        set(shadow -Wshadow=local)
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${shadow} -Wnon-virtual-dtor -Werror)
endfunction()

# A static library from every .cpp under ${dir}; an interface library while the folder has none.
function(paperchase_library target dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        paperchase_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

function(paperchase_engine_area area)
    paperchase_library(engine_${area} engine/${area} ${ARGN})
endfunction()

function(paperchase_layer layer)
    paperchase_library(${layer} ${layer} ${ARGN})
endfunction()

# A GoogleTest executable from every .cpp under tests/${dir}, registered with CTest test by test.
function(paperchase_test_suite name dir)
    cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} paperchase_test_paths GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    paperchase_warnings(${name})
    # Also in the environment for code that prefers it (one entry: the discovery step can't
    # carry a list).
    # Parameterised tests are named by their name generators alone: the printed value of a
    # parameter that has no printer is its bytes, pointers among them, new in every build.
    if(ARG_RESOURCE_LOCK)
        # Tests that share something (a virtual X server per run) take turns.
        # The lock's name is also a label, so runs can pick or skip them (ctest -L / -LE).
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT
                             "PAPERCHASE_SOURCE_DIR=${CMAKE_SOURCE_DIR}" RESOURCE_LOCK ${ARG_RESOURCE_LOCK}
                             LABELS ${ARG_RESOURCE_LOCK})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT
                             "PAPERCHASE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
endfunction()

# Compiles the bytes of `asset` (relative to the source root) into `target` as the character
# array `symbol` (zero-terminated), regenerated whenever the asset changes.
function(paperchase_embed_text target asset symbol)
    # An optional fourth argument names the element type ("unsigned char" for binary files).
    set(type char)
    if(ARGC GREATER 3)
        set(type "${ARGV3}")
    endif()
    set(input ${CMAKE_SOURCE_DIR}/${asset})
    set(output ${CMAKE_BINARY_DIR}/generated/${symbol}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol} "-DTYPE=${type}" -P
                ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
        DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
        COMMENT "Embedding ${asset}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()

# Compiles every language table under assets/lang into `target` (kEmbeddedLanguages), rebuilt
# when a table changes or one is added.
function(paperchase_embed_languages target)
    file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/lang/*.json)
    set(output ${CMAKE_BINARY_DIR}/generated/EmbeddedLanguages.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} "-DINPUTS=${tables}" -DOUTPUT=${output} -P
                ${CMAKE_SOURCE_DIR}/cmake/EmbedLanguages.cmake
        DEPENDS ${tables} ${CMAKE_SOURCE_DIR}/cmake/EmbedLanguages.cmake
        COMMENT "Embedding the language tables"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
