# Writes a C++ source that holds the bytes of INPUT as the character array SYMBOL (with a
# terminating zero) and their count as SYMBOLSize, so that a file under assets/ is the one
# source of what is compiled in.
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DSYMBOL=<name> -P EmbedText.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(RELATIVE_PATH shown "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")
set(text "// Generated from ${shown} by cmake/EmbedText.cmake at build time: edit that file instead.\n")
if(NOT TYPE)
    set(TYPE char) # text; binary files (bytes past 0x7f) ask for unsigned char
endif()
string(APPEND text "extern const ${TYPE} ${SYMBOL}[];\n")
string(APPEND text "const ${TYPE} ${SYMBOL}[] = {\n    ${bytes}0x00};\n")
# The size without the terminating zero, for bytes that are not text (a map file).
file(SIZE "${INPUT}" size)
string(APPEND text "extern const unsigned long long ${SYMBOL}Size;\n")
string(APPEND text "const unsigned long long ${SYMBOL}Size = ${size};\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
