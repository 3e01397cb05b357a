# The two kinds of library each folder under src/ builds.
#
# A logic target holds the behaviour: it links no Qt Widgets, and a guard
# header placed ahead of Qt's own makes any widget header fail to compile in
# it, whatever path it is included by (<QWidget>, <QtWidgets/QWidget>, a
# print dialog...). A screens target holds the windows and may use widgets.
# Both export the folder for bare-name includes ("Database.h").

set(EXPEDICAO_NO_WIDGETS_DIR ${CMAKE_CURRENT_LIST_DIR}/no-widgets)

# expedicao_logic_library(<name> [EXCLUDE_FROM_ALL] <sources>...)
function(expedicao_logic_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${name} BEFORE PRIVATE ${EXPEDICAO_NO_WIDGETS_DIR})
    set_property(GLOBAL APPEND PROPERTY EXPEDICAO_LOGIC_TARGETS ${name})
endfunction()

# expedicao_screens_library(<name> <sources>...)
function(expedicao_screens_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
endfunction()

# Fails the configuration when a logic target reaches Qt Widgets through
# what it links (a screens target, Qt Print Support...). Called once every
# target is known.
function(expedicao_check_logic_targets)
    get_property(logicTargets GLOBAL PROPERTY EXPEDICAO_LOGIC_TARGETS)
    foreach(target IN LISTS logicTargets)
        set(seen "")
        set(pending ${target})
        while(pending)
            list(POP_FRONT pending current)
            if(current IN_LIST seen OR NOT TARGET ${current})
                continue()
            endif()
            list(APPEND seen ${current})
            if(current MATCHES "^Qt6?::(Widgets|PrintSupport|MultimediaWidgets)$")
                # The way it came, from the logic target down.
                set(path ${current})
                set(step ${current})
                while(DEFINED reachedFrom_${step})
                    set(step ${reachedFrom_${step}})
                    list(PREPEND path ${step})
                endwhile()
                list(JOIN path " -> " path)
                message(FATAL_ERROR "${target} is a logic target but links ${current} (${path}); "
                                    "widgets belong in a screens target.")
            endif()
            get_target_property(aliased ${current} ALIASED_TARGET)
            set(links ${aliased})
            get_target_property(imported ${current} IMPORTED)
            get_target_property(interfaceLinks ${current} INTERFACE_LINK_LIBRARIES)
            list(APPEND links ${interfaceLinks})
            if(NOT imported)
                get_target_property(ownLinks ${current} LINK_LIBRARIES)
                list(APPEND links ${ownLinks})
            endif()
            foreach(link IN LISTS links)
                # Static libraries carry their private links as $<LINK_ONLY:...>.
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
                if(link AND NOT link MATCHES "NOTFOUND$" AND NOT link MATCHES "^\\$<" AND NOT link IN_LIST seen)
                    if(NOT DEFINED reachedFrom_${link})
                        set(reachedFrom_${link} ${current})
                    endif()
                    list(APPEND pending ${link})
                endif()
            endforeach()
        endwhile()
        # The next logic target walks afresh.
        foreach(node IN LISTS seen)
            unset(reachedFrom_${node})
        endforeach()
    endforeach()
endfunction()
