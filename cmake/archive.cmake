# The archive backend of the pack mode: a built-in ZIP writer on POSIX, PowerShell on Windows.
# Sets OVELAN_PLATFORM_SOURCES and OVELAN_PLATFORM_LIBS for ovelan_core.
set(OVELAN_PLATFORM_SOURCES "")
set(OVELAN_PLATFORM_LIBS "")

if(NOT WIN32)
  # libdeflate compresses the files that fit in memory; zlib is the streaming fallback.
  find_path(OVELAN_LIBDEFLATE_INCLUDE_DIR libdeflate.h)
  find_library(OVELAN_LIBDEFLATE_LIBRARY NAMES deflate libdeflate)
  if(NOT OVELAN_LIBDEFLATE_INCLUDE_DIR OR NOT OVELAN_LIBDEFLATE_LIBRARY)
    message(FATAL_ERROR "libdeflate not found (Debian: apt-get install libdeflate-dev)")
  endif()
  find_package(ZLIB REQUIRED)
  find_package(Threads REQUIRED)

  # ISA-L's igzip streams large files about ten times faster than zlib at a similar size.
  # Optional: without it large files are streamed with zlib.
  find_path(OVELAN_ISAL_INCLUDE_DIR isa-l/igzip_lib.h)
  find_library(OVELAN_ISAL_LIBRARY NAMES isal)
  option(OVELAN_USE_ISAL "Stream large files with ISA-L when it is found" ON)

  add_library(ovelan_archive_deps INTERFACE)
  target_include_directories(ovelan_archive_deps INTERFACE ${OVELAN_LIBDEFLATE_INCLUDE_DIR})
  target_link_libraries(ovelan_archive_deps INTERFACE
    ${OVELAN_LIBDEFLATE_LIBRARY} ZLIB::ZLIB Threads::Threads)
  if(OVELAN_USE_ISAL AND OVELAN_ISAL_INCLUDE_DIR AND OVELAN_ISAL_LIBRARY)
    target_include_directories(ovelan_archive_deps INTERFACE ${OVELAN_ISAL_INCLUDE_DIR})
    target_link_libraries(ovelan_archive_deps INTERFACE ${OVELAN_ISAL_LIBRARY})
    target_compile_definitions(ovelan_archive_deps INTERFACE OVELAN_HAVE_ISAL)
    message(STATUS "pack mode: streaming large files with ISA-L")
  else()
    message(STATUS "pack mode: ISA-L not used, streaming large files with zlib")
  endif()

  set(OVELAN_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../src/actions/zip_pack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/actions/zip_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/actions/zip_deflate.cpp)
  set(OVELAN_PLATFORM_LIBS ovelan_archive_deps)
endif()
