# Helpers shared by every folder's CMakeLists.txt.

# Adds each folder that has a CMakeLists.txt, searching every folder below as well.
function(game_add_tree dir)
    if(NOT IS_DIRECTORY ${dir})
        return()
    endif()
    set(added "")
    if(EXISTS ${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
        # A folder may hold further targets of their own below it (app/server beside the game in app/); those its
        # own CMakeLists.txt already added are skipped.
        get_property(added DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    endif()
    file(GLOB children LIST_DIRECTORIES true ${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND NOT child IN_LIST added)
            game_add_tree(${child})
        endif()
    endforeach()
endfunction()

function(game_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    # No fused multiply-adds: a multiply and an add fused round once instead of twice, so on a machine or build that
    # fuses (another CPU, the sanitizer build) physics steps, replays and the tests that compare floats exactly
    # would come out different.
    target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()

# game_library(name [DEPS libs...]): a static library of every .cpp in the calling folder, headers included from
# the repository root.
function(game_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    game_warnings(${name})
endfunction()

# game_test(name [DEPS libs...] [TIMEOUT seconds]): a GoogleTest program of every .cpp in the calling folder,
# registered with CTest; each test may take 300 s unless TIMEOUT says otherwise.
function(game_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    game_warnings(${name})
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# game_bench(name [DEPS libs...]): a Google Benchmark program.
function(game_bench name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    game_warnings(${name})
endfunction()
