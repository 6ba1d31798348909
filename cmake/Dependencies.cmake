# Every dependency comes from Debian 12's packages (see tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)

# Bullet in single precision: the headers must be compiled without
# BT_USE_DOUBLE_PRECISION to match libBullet*.so (not the -float64 variant).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

if(LEAFGAME_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LEAFGAME_BENCH)
  find_package(benchmark REQUIRED)
endif()
