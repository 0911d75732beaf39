# Warning and hardening flags for our own targets (tarnel_apply_flags(target)).
set(TARNEL_WARNINGS
    -Wall -Wextra -Wundef -Wformat=2 -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
    -Wpedantic)

include(CheckLinkerFlag)
check_linker_flag(CXX -Wl,-z,pack-relative-relocs TARNEL_PACK_RELATIVE_RELOCS)

function(tarnel_apply_flags target)
    target_compile_options(${target} PRIVATE ${TARNEL_WARNINGS} -fstack-protector-strong)
    if(TARNEL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(NOT TARNEL_SANITIZE)
        # Fortify only where the optimiser runs; it conflicts with the sanitizers.
        target_compile_definitions(${target} PRIVATE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    # Full RELRO: every relocation resolved at start, then the tables made read-only.
    if(NOT APPLE)
        target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
    # Relative relocations packed (DT_RELR): a table of a few pages rather than of 24 bytes
    # each, fewer pages read and resident at start.
    if(TARNEL_PACK_RELATIVE_RELOCS)
        target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
    endif()
endfunction()

# A section for each function, so that the program's link can put the code that starts and
# unlocks it together (cmake/start_code.ld): the rest keeps to pages a start never maps.
if(NOT TARNEL_SANITIZE AND NOT TARNEL_FUZZ AND NOT APPLE)
    add_compile_options(-ffunction-sections)
    set(TARNEL_ORDER_CODE ON)
endif()

if(TARNEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TARNEL_FUZZ)
    # Coverage for libFuzzer in everything the harnesses reach; its main comes in only where a
    # harness links -fsanitize=fuzzer.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
