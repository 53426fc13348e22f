# windows_tests.cmake -- placeholder
