#pragma once

// The core library's instance, handed to every component's initialize(): the
// library version the host was built against and the initialization options.

namespace qln {

class InitializationOptions
{
public:
    // What a failed assertion does after it is logged.
    enum FailedAssertAction
    {
        FAILED_ASSERT_CONTINUE = 0,
        FAILED_ASSERT_THROW_EXCEPTION = 1,
        FAILED_ASSERT_CONSOLE = 2,
        FAILED_ASSERT_INTERACTIVE = 3
    };

    InitializationOptions() : m_failedAssertAction(FAILED_ASSERT_CONTINUE) {}

    int failedAssertAction() const { return m_failedAssertAction; }
    // Stored as given; a value outside the list is refused later, when a
    // component converts it.
    void setFailedAssertAction(int action) { m_failedAssertAction = action; }

private:
    int m_failedAssertAction;
};

class Instance
{
public:
    // The version of this core library: 3.11.0 as 0x030B00.
    static constexpr unsigned int CURRENT_VERSION = 199424;

    explicit Instance(const InitializationOptions& options = InitializationOptions(),
                      unsigned int version = CURRENT_VERSION)
        : m_options(options), m_version(version)
    {
    }

    unsigned int version() const { return m_version; }
    const InitializationOptions& initializationOptions() const { return m_options; }

private:
    InitializationOptions m_options;
    unsigned int m_version;
};

} // namespace qln
