# Every third-party library comes from Debian's packages. Imported targets keep their headers
# out of our warnings (they are SYSTEM includes).
find_package(PkgConfig REQUIRED)

find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
# PNG and JPEG are decoded by the libraries directly, so that the size checked is read by the
# decoder's own header reader and their warnings reach the game's log.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(SQLite3 REQUIRED)

# Debian's CMake config for Bullet is broken; its pkg-config file is not.
pkg_check_modules(Bullet REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(Epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SndFile REQUIRED IMPORTED_TARGET sndfile)
# UDP transport for play together: reliable and unreliable channels, peers and their timeouts.
pkg_check_modules(ENet REQUIRED IMPORTED_TARGET libenet)
find_package(Recast REQUIRED)

if(NOT TARGET OpenAL::OpenAL)
    add_library(OpenAL::OpenAL INTERFACE IMPORTED)
    set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${OPENAL_INCLUDE_DIR}"
                                                    INTERFACE_LINK_LIBRARIES "${OPENAL_LIBRARY}")
endif()
if(NOT TARGET SDL2_ttf::SDL2_ttf AND TARGET SDL2_ttf::SDL2_ttf-shared)
    add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-shared)
endif()
if(NOT TARGET SDL2_image::SDL2_image AND TARGET SDL2_image::SDL2_image-shared)
    add_library(SDL2_image::SDL2_image ALIAS SDL2_image::SDL2_image-shared)
endif()

# Map files (glTF binary) are read with tinygltf, which Debian ships as a shared library; the
# loader sets its own file and picture callbacks, so the library never opens a file or decodes
# a picture itself.
find_package(TinyGLTF REQUIRED)
if(NOT TARGET paperchase::tinygltf)
    add_library(paperchase::tinygltf INTERFACE IMPORTED)
    target_link_libraries(paperchase::tinygltf INTERFACE TinyGLTF::TinyGLTF)
endif()

# Compressed map geometry (EXT_meshopt_compression, KHR_draco_mesh_compression) is decoded by the
# formats' own libraries before the glTF reader sees the file.
find_package(meshoptimizer REQUIRED)
find_package(draco REQUIRED)
if(NOT TARGET paperchase::mapdecoders)
    add_library(paperchase::mapdecoders INTERFACE IMPORTED)
    target_link_libraries(paperchase::mapdecoders INTERFACE meshoptimizer::meshoptimizer draco::draco)
endif()

# Nav mesh cache entries are sealed with HMAC-SHA256 under a key of the installation's own.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
