# Unity builds (CMAKE_UNITY_BUILD, on in the ci and clang presets): most of a
# sanitizer build's time goes into parsing the same standard, GoogleTest and
# engine headers again for every source, so sources compile in batches of
# QLN_UNITY_BATCH_SIZE, each batch from one folder. A folder's file-local
# names (static functions, anonymous namespaces) thus share one translation
# unit with its neighbours only, and touching one source rebuilds its batch.
#
# qln_unity_batches_by_folder() runs once, deferred to the end of the
# top-level CMakeLists, over every target, so new libraries, folders and test
# sources join without any build edit. A source that cannot share a batch sets the
# SKIP_UNITY_BUILD_INCLUSION property beside a one-line reason.
#
# Batches shift as sources come and go, so a clash of file-local names may
# show only later; configuring with -DQLN_UNITY_BATCH_SIZE=1000 compiles each
# folder as one batch and shows every clash at once. Larger batches cost less
# compiler time in all (a fresh sanitizer build of every target: about a
# fifth less with 32, as each header and each inline function it uses is
# compiled once a batch) but recompile more sources after an edit to one: the
# ci and gcc presets, which the test command builds fresh, take 32.
set(QLN_UNITY_BATCH_SIZE 8 CACHE STRING
    "Most sources of one folder compiled together in a unity build")

function(qln_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qln_collect_targets(sub_targets ${sub})
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qln_unity_batches_by_folder)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  qln_collect_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(srcdir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    # The target's C++ sources per folder, in a stable order.
    set(folders)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${srcdir})
      get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        continue()
      endif()
      get_filename_component(folder ${path} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      if(NOT DEFINED files_${key})
        list(APPEND folders ${folder})
      endif()
      list(APPEND files_${key} ${path})
    endforeach()
    # Each folder splits into batches of nearly equal size, so no batch is
    # left with a single straggler.
    foreach(folder IN LISTS folders)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      list(SORT files_${key})
      list(LENGTH files_${key} count)
      math(EXPR batches "(${count} + ${QLN_UNITY_BATCH_SIZE} - 1) / ${QLN_UNITY_BATCH_SIZE}")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${rel}" group)
      set(index 0)
      foreach(path IN LISTS files_${key})
        math(EXPR batch "${index} * ${batches} / ${count}")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP "${group}_${batch}")
        math(EXPR index "${index} + 1")
      endforeach()
      unset(files_${key})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  endforeach()
endfunction()

# g++ sees every source of a batch as an included file and so warns when a
# class declared in a header gets a member whose type lies in the source's
# anonymous namespace; within a batch that is no ODR hazard.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qln_unity_batches_by_folder)
