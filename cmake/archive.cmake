# The built-in archiver, src/zip: a static library of its own (ovelan_zip) that knows nothing of
# the console or the texts. Linux and macOS compress whole files with libdeflate and stream
# large ones with ISA-L (or zlib); Windows, where Debian's MinGW has zlib only, uses zlib.
set(OVELAN_ZIP_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/zip)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

add_library(ovelan_zip STATIC
  ${OVELAN_ZIP_DIR}/zip_pack.cpp
  ${OVELAN_ZIP_DIR}/zip_files.cpp
  ${OVELAN_ZIP_DIR}/zip_writer.cpp
  ${OVELAN_ZIP_DIR}/zip_reader.cpp
  ${OVELAN_ZIP_DIR}/zip_deflate_stream.cpp)
target_include_directories(ovelan_zip PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../src)
target_link_libraries(ovelan_zip PUBLIC ZLIB::ZLIB Threads::Threads)

if(WIN32)
  target_sources(ovelan_zip PRIVATE
    ${OVELAN_ZIP_DIR}/zip_deflate_zlib.cpp
    ${OVELAN_ZIP_DIR}/zip_files_win32.cpp
    ${OVELAN_ZIP_DIR}/zip_file_state_win32.cpp)
  message(STATUS "archiver: zlib for whole files and streams")
else()
  # libdeflate compresses the files that fit in memory; zlib is the streaming fallback.
  find_path(OVELAN_LIBDEFLATE_INCLUDE_DIR libdeflate.h)
  find_library(OVELAN_LIBDEFLATE_LIBRARY NAMES deflate libdeflate)
  if(NOT OVELAN_LIBDEFLATE_INCLUDE_DIR OR NOT OVELAN_LIBDEFLATE_LIBRARY)
    message(FATAL_ERROR "libdeflate not found (Debian: apt-get install libdeflate-dev)")
  endif()
  target_sources(ovelan_zip PRIVATE
    ${OVELAN_ZIP_DIR}/zip_deflate_libdeflate.cpp
    ${OVELAN_ZIP_DIR}/zip_files_posix.cpp
    ${OVELAN_ZIP_DIR}/zip_file_state_posix.cpp)
  target_include_directories(ovelan_zip PRIVATE ${OVELAN_LIBDEFLATE_INCLUDE_DIR})
  target_link_libraries(ovelan_zip PUBLIC ${OVELAN_LIBDEFLATE_LIBRARY})

  # ISA-L's igzip streams large files about ten times faster than zlib at a similar size.
  # Optional: without it large files are streamed with zlib.
  find_path(OVELAN_ISAL_INCLUDE_DIR isa-l/igzip_lib.h)
  find_library(OVELAN_ISAL_LIBRARY NAMES isal)
  option(OVELAN_USE_ISAL "Stream large files with ISA-L when it is found" ON)
  if(OVELAN_USE_ISAL AND OVELAN_ISAL_INCLUDE_DIR AND OVELAN_ISAL_LIBRARY)
    target_include_directories(ovelan_zip PRIVATE ${OVELAN_ISAL_INCLUDE_DIR})
    target_link_libraries(ovelan_zip PUBLIC ${OVELAN_ISAL_LIBRARY})
    target_compile_definitions(ovelan_zip PRIVATE OVELAN_HAVE_ISAL)
    message(STATUS "archiver: streaming large files with ISA-L")
  else()
    message(STATUS "archiver: ISA-L not used, streaming large files with zlib")
  endif()
endif()
