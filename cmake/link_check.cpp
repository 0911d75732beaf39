// Links a whole core layer with only the layers it names; the program is never run.
int main()
{
    return 0;
}
