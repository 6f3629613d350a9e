// A component under test with a recording producer at every input and a recording consumer
// at output 0, all in one builder's root level.
#pragma once
#include <string>
#include <vector>
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

class ProbedComponent {
public:
    // The component of class T with a record of the key and these input connector names
    // (each "...Input"; its producer gets the matching "...Output").
    template <typename T>
    T* Make(const char* key, std::vector<const char*> inputs, const char* output)
    {
        T* component = m_builder.Add<T>(m_builder.Root(), m_builder.Record(key, inputs, {output}));
        m_consumer = m_builder.Add<CRecordingInst>(m_builder.Root(), m_builder.Record("Consumer", {"triggerInput"}, {}));
        m_builder.Link(component, 0, m_consumer, 0);
        for (size_t i = 0; i < inputs.size(); ++i) {
            CString name(inputs[i]);
            CString outName = name.Left(name.GetLength() - 5) + "Output";
            CRecordingInst* source =
                m_builder.Add<CRecordingInst>(m_builder.Root(), m_builder.Record("Source", {}, {outName.GetString()}));
            m_builder.Link(source, 0, component, int(i));
            m_sources.push_back(source);
        }
        return component;
    }
    SchematicBuilder& Builder() { return m_builder; }
    CRecordingInst* Source(int i) { return m_sources.at(size_t(i)); }
    CRecordingInst* Consumer() { return m_consumer; }
    // The events the consumer received, as "sender,stamp".
    std::vector<std::string> Fired() const
    {
        std::vector<std::string> fired;
        for (const std::string& call : m_consumer->m_calls)
            if (call.rfind("TriggerId(", 0) == 0)
                fired.push_back(call.substr(10, call.find(')') - 10));
        return fired;
    }
    static std::string Event(const void* sender, UINT stamp)
    {
        return CRecordingInst::Arg(sender) + "," + CRecordingInst::Arg(stamp);
    }
    // Source i answers these values.
    void Answer(int i, int n, float f, bool b, const char* s)
    {
        Source(i)->m_intAnswer = n;
        Source(i)->m_floatAnswer = f;
        Source(i)->m_boolAnswer = b;
        Source(i)->m_stringAnswer = s;
    }

private:
    SchematicBuilder m_builder;
    CRecordingInst* m_consumer = nullptr;
    std::vector<CRecordingInst*> m_sources;
};
