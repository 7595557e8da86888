/* A program file without a version block, for the readers' tests. */
int main(void)
{
    return 0;
}
